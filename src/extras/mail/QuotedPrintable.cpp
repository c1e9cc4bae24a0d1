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

QByteArray escapeBytes(QByteArrayView text) {
    QByteArray escaped(text.size() * 3, Qt::Uninitialized);
    char* to = escaped.data();
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (kCopied[byte]) {
            *to++ = c;
        } else {
            *to++ = '=';
            *to++ = kHexDigits[byte >> 4];
            *to++ = kHexDigits[byte & 0x0F];
        }
    }
    escaped.truncate(to - escaped.constData());
    return escaped;
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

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
    const QByteArray escaped = escapeBytes(text);
    const char* e = escaped.constData();
    const qsizetype n = escaped.size();
    // A short piece cut at an early white space is always followed by a long one, so there
    // are at most two soft line breaks for every 76 characters.
    QByteArray out(n + (n / 37 + 2) * 3, Qt::Uninitialized);
    char* to = out.data();
    auto copy = [&to, e](qsizetype from, qsizetype last) {
        const auto count = size_t(last - from + 1);
        std::memcpy(to, e + from, count);
        to += count;
    };

    qsizetype p = 0;
    while (p < n) {
        const qsizetype windowEnd = qMin(n, p + kQpPieceLimit);
        qsizetype end = -1;
        for (qsizetype i = p; i < windowEnd; ++i) {
            if (isLineEnd(e[i])) {
                end = i;
                break;
            }
        }
        if (end < 0 && windowEnd == n)
            end = n - 1;
        if (end >= 0) {
            copy(p, end);
            p = end + 1;
            continue;
        }
        const qsizetype cut = cutPoint(e, p);
        copy(p, cut);
        std::memcpy(to, kSoftLineBreak, 3);
        to += 3;
        p = cut + 1;
    }
    out.truncate(to - out.constData());
    return out;
}

} // namespace mail
