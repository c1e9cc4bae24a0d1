#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

// How the service reads the texts and numbers a caller sends.

/** The text without surrounding blanks (space, tab, CR, LF). */
std::string trimmed(std::string_view text);

/** Number of characters (code points) of a UTF-8 text. */
std::size_t characterCount(std::string_view utf8);

/** True when the text has at most this many characters. */
bool fitsChars(std::string_view text, std::size_t maxChars);

/** An xsd:int: optional surrounding blanks, an optional sign, decimal digits, 32-bit range. */
std::optional<std::int64_t> parseXsdInt(std::string_view text);

/**
 * Well-formed UTF-8 (no overlong forms, no surrogates) without control characters other than
 * tab, CR and LF, which XML 1.0 could not carry back to the client.
 */
bool acceptableText(std::string_view text);

/** Something before an '@', a dot after the character following it, and no blanks. */
bool plausibleEmail(std::string_view email);

/** A head image number "1" to "24". */
std::optional<int> faceNumber(std::string_view text);

} // namespace lumora
