#include "extras/mail/QuotedPrintable.h"

#include "extras/mail/MailConstants.h"

#include <array>
#include <cstring>

namespace mail {

namespace {

constexpr std::array<bool, 256> makeCopiedTable() {
    std::array<bool, 256> copied{};
    for (int c = '!'; c <= '<'; ++c)
        copied[size_t(c)] = true;
    for (int c = '>'; c <= '~'; ++c)
        copied[size_t(c)] = true;
    copied['\t'] = copied[' '] = true;
    return copied;
}

constexpr std::array<bool, 256> kCopied = makeCopiedTable();
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kSoftLineBreak[] = "=\r\n";

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Index of the last character kept on a line that has grown past the limit.
qsizetype cutPoint(const char* e, qsizetype lineStart) {
    for (qsizetype c = lineStart + kQpSoftLineLength - 1; c > lineStart; --c) {
        if (e[c] == ' ' || e[c] == '\t')
            return c;
        if (c - 2 >= lineStart && e[c - 2] == '=')
            return c;
    }
    // Only plain characters, but an escape may start at the very end: keep it whole.
    const qsizetype last = lineStart + kQpSoftLineLength - 1;
    if (e[last] == '=')
        return last - 1;
    if (e[last - 1] == '=')
        return last - 2;
    return last;
}

} // namespace

QByteArray EncodeQuotedPrintable(QByteArrayView text) {
    // One pass: bytes are escaped straight into the output, and a line that grows beyond
    // the limit is cut there by moving its last few characters to make room for "=\r\n".
    const qsizetype escapedBound = text.size() * 3;
    // A short piece cut at an early white space is always followed by a long one, so there
    // are at most two soft line breaks for every 75 characters.
    QByteArray out(escapedBound + (escapedBound / 37 + 2) * 3, Qt::Uninitialized);
    char* const e = out.data();
    qsizetype to = 0;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isLineEnd(c)) {
            e[to++] = c;
            lineStart = to;
            continue;
        }
        const auto byte = static_cast<uchar>(c);
        const bool endsLine = i + 1 == text.size() || isLineEnd(text[i + 1]);
        if (kCopied[byte] && !(endsLine && (c == ' ' || c == '\t'))) {
            e[to++] = c;
        } else {
            e[to++] = '=';
            e[to++] = kHexDigits[byte >> 4];
            e[to++] = kHexDigits[byte & 0x0F];
        }
        while (to - lineStart > kQpMaxLineLength) {
            const qsizetype cut = cutPoint(e, lineStart);
            std::memmove(e + cut + 4, e + cut + 1, size_t(to - cut - 1));
            std::memcpy(e + cut + 1, kSoftLineBreak, 3);
            to += 3;
            lineStart = cut + 4;
        }
    }
    out.truncate(to);
    return out;
}

} // namespace mail
