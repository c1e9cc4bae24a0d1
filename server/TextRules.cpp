/*
 * Checks and converts input text: trimming blanks, counting UTF-8 characters, parsing xsd:int
 * values, vetting UTF-8 and control characters, judging whether an email address is plausible and
 * reading a face number. The blanks are space, tab, CR and LF throughout.
 */
#include "TextRules.h"

#include "Rules.h"

#include <charconv>
#include <climits>

namespace lumora {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

} // namespace

// All-blank or empty text gives an empty string; otherwise blanks are cut only from both ends.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

// Counts every byte that is not a continuation byte (10xxxxxx): é, bytes C3 A9, counts once.
// Malformed input is not checked here.
std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

bool fitsChars(std::string_view text, std::size_t maxChars) {
    return characterCount(text) <= maxChars;
}

// Trims blanks and one leading '+', then from_chars must consume the rest: " +42 " gives 42. A
// blank string, trailing junk or a value past the int range, such as 3000000000, gives nullopt.
std::optional<std::int64_t> parseXsdInt(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < INT_MIN ||
        value > INT_MAX) {
        return std::nullopt;
    }
    return value;
}

// Decodes each sequence by its lead byte and rejects bad lead or continuation bytes, truncation,
// overlong forms, surrogates and values above U+10FFFF. C0 controls other than tab, LF and CR are
// rejected too, but DEL passes. C0 80 decodes to zero in two bytes and fails as overlong.
bool acceptableText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            length = 1;
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        const bool overlong = (length == 2 && code < 0x80) || (length == 3 && code < 0x800) ||
                              (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        if (code < 0x20 && code != '\t' && code != '\n' && code != '\r') {
            return false;
        }
        i += length;
    }
    return true;
}

bool plausibleEmail(std::string_view email) {
    const auto at = email.find('@');
    return at != std::string_view::npos && at > 0 &&
           email.find('.', at + 2) != std::string_view::npos &&
           email.find_first_of(kBlanks) == std::string_view::npos;
}

// Uses the xsd:int rules, then keeps only values within kMinFace to kMaxFace inclusive.
std::optional<int> faceNumber(std::string_view text) {
    const auto value = parseXsdInt(text);
    if (!value || *value < kMinFace || *value > kMaxFace) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

} // namespace lumora
