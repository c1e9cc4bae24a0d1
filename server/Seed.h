#pragma once

#include "Database.h"
#include "ForumStore.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

inline constexpr char kDemoUserName[] = "demo";
inline constexpr char kDemoPassword[] = "demo2005";

/** Fills an empty database with the deterministic demo forum. */
bool seedDemo(Connection& connection, std::int64_t now, std::string& error);

/** What the demo forum hands on to a seed that builds on it. */
struct DemoForum {
    std::string memberPasswordHash; // for more accounts with the members' password
    std::int64_t lastPostedAt = 0;  // the newest question's time
};

/** Writes the demo forum through the store, inside the caller's transaction. */
std::optional<DemoForum> writeDemoForum(Connection& connection, std::int64_t now,
                                        std::string& error);

/** A seeded account's fixed parts: name, nick, face, password hash, address and token. */
NewUser seededAccount(std::string_view name, std::string_view nick, int face,
                      const std::string& passwordHash);

/** One of the column's key words; n picks which. */
std::string seededKeyword(int columnId, std::size_t n);

/** A question title on one of the column's key words; n picks the key word and the wording. */
std::string seededTitle(int columnId, std::size_t n);

} // namespace lumora
