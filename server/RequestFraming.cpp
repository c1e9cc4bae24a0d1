/*
 * Frames one HTTP/1.1 request at a time inside a growing receive buffer. scan first looks for the
 * blank line that ends the header block, resuming from m_scanFrom on each call. It then has
 * readFramingFields decide once how the body is delimited: by Content-Length, by chunked coding,
 * or not at all. scanChunks walks chunked bodies and keeps its place in m_chunkAt and its running
 * total in m_chunkedBytes between calls. reset must run before the next request is framed.
 */
#include "RequestFraming.h"

#include <algorithm>
#include <cctype>

namespace lumora {

namespace {

constexpr int kBadRequest = 400;
constexpr int kPayloadTooLarge = 413;
constexpr int kHeaderFieldsTooLarge = 431;
// A chunk-size line: the size in hex, maybe extensions, the line end.
constexpr std::size_t kMaxChunkLineBytes = 1024;
// Fifteen hex digits keep a chunk size below 16^15, so the running value in readChunkSize stays
// within 60 bits.
constexpr std::size_t kMaxChunkSizeDigits = 15;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmedBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The line without its end ("\n" or "\r\n").
std::string_view lineText(std::string_view input, std::size_t begin, std::size_t newline) {
    std::string_view line = input.substr(begin, newline - begin);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

// Decimal digits only; a value past `cap` reads as cap + 1.
bool readLength(std::string_view text, std::size_t cap, std::size_t& value) {
    if (text.empty()) {
        return false;
    }
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        // Saturating at cap + 1 keeps value * 10 from growing without bound and still lets the
        // caller tell an oversized length. With cap 1000, "99999" reads 9, 99, 999, then stays at
        // 1001.
        value = std::min(cap + 1, value * 10 + static_cast<std::size_t>(c - '0'));
    }
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// A chunk size: hex digits, then nothing, blanks or extensions.
bool readChunkSize(std::string_view line, std::size_t& size) {
    std::size_t digits = 0;
    size = 0;
    while (digits < line.size() && hexValue(line[digits]) >= 0) {
        size = size * 16 + static_cast<std::size_t>(hexValue(line[digits]));
        if (++digits > kMaxChunkSizeDigits) {
            return false;
        }
    }
    // The digits must be followed by the end of the line, ';' or a blank. "1a;name=v" gives 26,
    // while "1g" or an empty line is refused.
    return digits > 0 && (digits == line.size() || line[digits] == ';' || isBlank(line[digits]));
}

} // namespace

RequestFraming::RequestFraming(Limits limits)
    : m_limits(limits) {}

void RequestFraming::reset() {
    *this = RequestFraming(m_limits);
}

RequestFraming::Result RequestFraming::complete(std::size_t length) const {
    return {Outcome::Complete, length, 0};
}

RequestFraming::Result RequestFraming::refused(int status) {
    return {Outcome::Refused, 0, status};
}

bool RequestFraming::findHeaderEnd(std::string_view input) {
    // The blank line must end within headerBlockBytes, and bytes beyond that are never searched.
    const std::size_t searchEnd = std::min(input.size(), m_limits.headerBlockBytes);
    while (m_scanFrom < searchEnd) {
        const std::size_t newline = input.find('\n', m_scanFrom);
        if (newline == std::string_view::npos || newline >= searchEnd) {
            return false;
        }
        const bool emptyLine = lineText(input, m_scanFrom, newline).empty();
        // m_scanFrom advances past each complete line, so a later call with more bytes resumes at
        // the first unfinished line instead of rescanning. For "GET / HTTP/1.1\r\nHost: a\r\n\r\n"
        // the third line is empty and m_headerEnd becomes 27.
        m_scanFrom = newline + 1;
        if (emptyLine) {
            m_headerEnd = m_scanFrom;
            return true;
        }
    }
    return false;
}

// Reads Content-Length, Transfer-Encoding and Expect. Folded lines, blanks in a field name,
// conflicting lengths and codings other than plain "chunked" are refused rather than
// guessed at: whoever reads the request next must see the same end.
bool RequestFraming::readFramingFields(std::string_view headerBlock) {
    std::size_t begin = headerBlock.find('\n') + 1; // after the request line
    bool hasLength = false;
    bool hasCoding = false;
    while (begin < headerBlock.size()) {
        const std::size_t newline = headerBlock.find('\n', begin);
        const std::string_view line = lineText(headerBlock, begin, newline);
        begin = newline + 1;
        if (line.empty()) {
            break;
        }
        if (isBlank(line.front())) {
            return false;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view name = line.substr(0, colon);
        if (std::any_of(name.begin(), name.end(), isBlank)) {
            return false;
        }
        const std::string_view value = trimmedBlanks(line.substr(colon + 1));
        if (equalsIgnoringCase(name, "Content-Length")) {
            std::size_t length = 0;
            // A length over bodyBytes still parses, saturated to bodyBytes + 1, and scan then
            // answers 413 rather than 400. A repeated field is allowed only with the same value.
            if (!readLength(value, m_limits.bodyBytes, length) ||
                (hasLength && length != m_contentLength)) {
                return false;
            }
            hasLength = true;
            m_contentLength = length;
        } else if (equalsIgnoringCase(name, "Transfer-Encoding")) {
            if (hasCoding || !equalsIgnoringCase(value, "chunked")) {
                return false;
            }
            hasCoding = true;
        } else if (equalsIgnoringCase(name, "Expect")) {
            m_expectsContinue = equalsIgnoringCase(value, "100-continue");
        }
    }
    // Both framings at once are refused, since either could be taken as the request's end.
    if (hasLength && hasCoding) {
        return false;
    }
    m_body = hasCoding ? Body::Chunked : (hasLength ? Body::Length : Body::None);
    m_chunkAt = m_headerEnd;
    return true;
}

RequestFraming::Result RequestFraming::scan(std::string_view input) {
    // m_headerEnd stays 0 only until the header block is found, so the fields are read once per
    // request.
    if (m_headerEnd == 0) {
        if (!findHeaderEnd(input)) {
            // Without a blank line, a buffer already at headerBlockBytes is refused with 431;
            // anything shorter asks for more.
            return input.size() >= m_limits.headerBlockBytes ? refused(kHeaderFieldsTooLarge)
                                                             : Result{};
        }
        if (!readFramingFields(input.substr(0, m_headerEnd))) {
            return refused(kBadRequest);
        }
    }
    switch (m_body) {
    case Body::Length:
        if (m_contentLength > m_limits.bodyBytes) {
            return refused(kPayloadTooLarge);
        }
        // input starts at the request's first byte, so the body bytes present are input.size() -
        // m_headerEnd. A body of 10 after a 27-byte header completes at 37.
        if (input.size() - m_headerEnd < m_contentLength) {
            return {};
        }
        return complete(m_headerEnd + m_contentLength);
    case Body::Chunked:
        return scanChunks(input);
    case Body::None:
    case Body::Unknown:
        break;
    }
    return complete(m_headerEnd);
}

RequestFraming::Result RequestFraming::scanChunks(std::string_view input) {
    for (;;) {
        // Checked on every pass, so chunk framing that pushes the request past requestBytes is
        // refused even while each chunk fits.
        if (m_chunkAt > m_limits.requestBytes) {
            return refused(kPayloadTooLarge);
        }
        // A line is judged by its raw length, so that it is refused however it arrives.
        const std::size_t lineLimit = m_inTrailers ? m_limits.headerBlockBytes : kMaxChunkLineBytes;
        const int overLimit = m_inTrailers ? kHeaderFieldsTooLarge : kBadRequest;
        const std::size_t newline = input.find('\n', m_chunkAt);
        const std::size_t rawLength =
            (newline == std::string_view::npos ? input.size() : newline) - m_chunkAt;
        if (rawLength > lineLimit) {
            return refused(overLimit);
        }
        if (newline == std::string_view::npos) {
            return {};
        }
        const std::string_view line = lineText(input, m_chunkAt, newline);
        // Trailer lines are skipped unread, and the first empty one ends the request just after
        // its line end.
        if (m_inTrailers) {
            m_chunkAt = newline + 1;
            if (line.empty()) {
                return complete(m_chunkAt);
            }
            continue;
        }
        std::size_t size = 0;
        if (!readChunkSize(line, size)) {
            return refused(kBadRequest);
        }
        if (size == 0) {
            m_inTrailers = true;
            m_chunkAt = newline + 1;
            continue;
        }
        // m_chunkedBytes never exceeds bodyBytes, so this subtraction cannot wrap. With bodyBytes
        // 100 and 90 already received, a chunk of 11 is refused.
        if (size > m_limits.bodyBytes - m_chunkedBytes) {
            return refused(kPayloadTooLarge);
        }
        // The data and the line end that closes it.
        const std::size_t next = newline + 1 + size + 2;
        // Until the whole chunk and its two closing bytes are in, m_chunkAt stays on the size
        // line, which is parsed again on the next call.
        if (input.size() < next) {
            return {};
        }
        m_chunkedBytes += size;
        m_chunkAt = next;
    }
}

} // namespace lumora
