#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumora {

/** Initialises libsodium once; false when it cannot be used. */
bool initialisePasswords();

/** Argon2id hash (libsodium's string form, salt included); empty when hashing failed. */
std::string hashPassword(std::string_view password);

bool verifyPassword(const std::string& hash, std::string_view password);

/** A fresh random credential token: 32 bytes, URL-safe base64 without padding. */
std::string newCredentialToken();

/** Compares two texts in time that does not depend on where they differ. */
bool sameSecret(std::string_view a, std::string_view b);

} // namespace lumora
