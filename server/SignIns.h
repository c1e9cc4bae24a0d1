#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace lumora {

/**
 * @short Which peer addresses have signed in as which users.
 *
 * The credential header is the same for every caller, so a user ID is trusted only from an
 * address that proved it: the right password (or credential token) in GetUserByUserName, then
 * SetUserOnline. The address, not the connection, is the peer, because the client opens a fresh
 * connection for every user action. A proof or sign-in lasts the online period and every act
 * for the user renews it. Bounded in all and per address: past a bound, what would expire
 * first makes room.
 */
class SignIns {
public:
    struct Bounds {
        std::size_t entries;
        std::size_t perAddress;
        std::int64_t lifetimeSeconds;
    };

    explicit SignIns(Bounds bounds);

    /** The address gave the right password or token for the user. */
    void proved(const std::string& address, std::int64_t userId, std::int64_t now);
    /** Signs the address in as the user; false (and nothing changes) without a proof. */
    bool signIn(const std::string& address, std::int64_t userId, std::int64_t now);
    /** True, and renewed, while the address is signed in as the user. */
    bool actsFor(const std::string& address, std::int64_t userId, std::int64_t now);
    /** Ends the address's sign-in as the user; false when it was not signed in. */
    bool signOff(const std::string& address, std::int64_t userId, std::int64_t now);

private:
    struct Entry {
        std::int64_t expires = 0;
        bool signedIn = false;
    };
    // Ordered by address first, so one address's entries are neighbours.
    using Key = std::pair<std::string, std::int64_t>;
    using Entries = std::map<Key, Entry>;

    Entries::iterator live(const std::string& address, std::int64_t userId, std::int64_t now);
    void makeRoom(const std::string& address, std::int64_t now);

    Bounds m_bounds;
    std::mutex m_mutex;
    Entries m_entries;
};

} // namespace lumora
