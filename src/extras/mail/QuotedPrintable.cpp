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
    copied['\t'] = copied['\n'] = copied['\r'] = copied[' '] = true;
    return copied;
}

constexpr std::array<bool, 256> kCopied = makeCopiedTable();
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kSoftLineBreak[] = "=\r\n";

// Index of the last character of a piece that has reached the length limit.
qsizetype cutPoint(const char* e, qsizetype pieceStart) {
    for (qsizetype c = pieceStart + kQpPieceLimit - 1; c > pieceStart; --c) {
        if (e[c] == ' ' || e[c] == '\t')
            return c;
        if (c - 2 >= pieceStart && e[c - 2] == '=')
            return c;
    }
    const qsizetype fallback = pieceStart + kQpFallbackCut - 1;
    // An escape starting at the fallback would be torn apart; end the piece before it.
    return e[fallback] == '=' ? fallback - 1 : fallback;
}

} // namespace

QByteArray EncodeQuotedPrintable(QByteArrayView text) {
    // One pass: bytes are escaped straight into the output, and a piece that grows beyond
    // the limit is cut there by moving its last few characters to make room for "=\r\n".
    const qsizetype escapedBound = text.size() * 3;
    // A short piece cut at an early white space is always followed by a long one, so there
    // are at most two soft line breaks for every 76 characters.
    QByteArray out(escapedBound + (escapedBound / 37 + 2) * 3, Qt::Uninitialized);
    char* const e = out.data();
    qsizetype to = 0;
    qsizetype pieceStart = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (kCopied[byte]) {
            e[to++] = c;
        } else {
            e[to++] = '=';
            e[to++] = kHexDigits[byte >> 4];
            e[to++] = kHexDigits[byte & 0x0F];
        }
        while (to - pieceStart > kQpPieceLimit) {
            const qsizetype cut = cutPoint(e, pieceStart);
            std::memmove(e + cut + 4, e + cut + 1, size_t(to - cut - 1));
            std::memcpy(e + cut + 1, kSoftLineBreak, 3);
            to += 3;
            pieceStart = cut + 4;
        }
        if (c == '\r' || c == '\n')
            pieceStart = to;
    }
    out.truncate(to);
    return out;
}

} // namespace mail
