/*
 * Tracks which peer addresses may act for which users, in a map keyed by address and user ID with
 * an expiry time and a signed-in flag. proved creates or renews an unsigned entry, and signIn
 * upgrades it only while it is live. actsFor checks and renews a signed-in entry, and signOff
 * removes it. Each public method takes the mutex, and the private helpers rely on it being held.
 * Expired entries are dropped lazily, on lookup or when room is needed.
 */
#include "SignIns.h"

#include <algorithm>
#include <limits>

namespace lumora {

namespace {

// Ties go to the first entry in key order.
template <typename Iterator>
Iterator soonestToExpire(Iterator begin, Iterator end) {
    return std::min_element(begin, end, [](const auto& a, const auto& b) {
        return a.second.expires < b.second.expires;
    });
}

} // namespace

SignIns::SignIns(Bounds bounds)
    : m_bounds(bounds) {}

// The entry of the address and user while it has not expired; an expired one is dropped.
SignIns::Entries::iterator SignIns::live(const std::string& address, std::int64_t userId,
                                         std::int64_t now) {
    const auto it = m_entries.find(Key{address, userId});
    if (it != m_entries.end() && it->second.expires <= now) {
        m_entries.erase(it);
        return m_entries.end();
    }
    return it;
}

// Sweeps this address's expired entries, evicts its soonest-expiring one if it is at its bound,
// then does the same over the whole table. (address, lowest) to (address, highest) spans every
// user ID of the address.
void SignIns::makeRoom(const std::string& address, std::int64_t now) {
    constexpr auto kLowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto kHighest = std::numeric_limits<std::int64_t>::max();
    const auto expired = [now](const auto& entry) { return entry.second.expires <= now; };
    auto begin = m_entries.lower_bound(Key{address, kLowest});
    auto end = m_entries.upper_bound(Key{address, kHighest});
    for (auto it = begin; it != end;) {
        it = expired(*it) ? m_entries.erase(it) : std::next(it);
    }
    // The old begin may have been erased; end stays valid because it lies past the erased range.
    begin = m_entries.lower_bound(Key{address, kLowest});
    // With perAddress 3 and three live entries, one is evicted so the new entry makes three again.
    if (static_cast<std::size_t>(std::distance(begin, end)) >= m_bounds.perAddress) {
        m_entries.erase(soonestToExpire(begin, end));
    }
    if (m_entries.size() >= m_bounds.entries) {
        std::erase_if(m_entries, expired);
    }
    if (m_entries.size() >= m_bounds.entries) {
        m_entries.erase(soonestToExpire(m_entries.begin(), m_entries.end()));
    }
}

// A renewed proof keeps an existing entry's signed-in flag; a new entry starts signed out.
void SignIns::proved(const std::string& address, std::int64_t userId, std::int64_t now) {
    std::lock_guard lock(m_mutex);
    auto it = live(address, userId, now);
    if (it == m_entries.end()) {
        makeRoom(address, now);
        it = m_entries.emplace(Key{address, userId}, Entry{}).first;
    }
    it->second.expires = now + m_bounds.lifetimeSeconds;
}

bool SignIns::signIn(const std::string& address, std::int64_t userId, std::int64_t now) {
    std::lock_guard lock(m_mutex);
    const auto it = live(address, userId, now);
    if (it == m_entries.end()) {
        return false;
    }
    // Signing in also restarts the lifetime.
    it->second = Entry{now + m_bounds.lifetimeSeconds, true};
    return true;
}

bool SignIns::actsFor(const std::string& address, std::int64_t userId, std::int64_t now) {
    std::lock_guard lock(m_mutex);
    const auto it = live(address, userId, now);
    if (it == m_entries.end() || !it->second.signedIn) {
        return false;
    }
    it->second.expires = now + m_bounds.lifetimeSeconds;
    return true;
}

bool SignIns::signOff(const std::string& address, std::int64_t userId, std::int64_t now) {
    std::lock_guard lock(m_mutex);
    const auto it = live(address, userId, now);
    if (it == m_entries.end() || !it->second.signedIn) {
        return false;
    }
    // Erasing the entry means signing in again needs a fresh proof.
    m_entries.erase(it);
    return true;
}

} // namespace lumora
