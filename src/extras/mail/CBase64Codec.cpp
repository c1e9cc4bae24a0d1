/*
 * Converts whole buffers to and from base64 using QByteArray's codec. Encode gives one unbroken
 * run, and EncodeLines splits that run into CRLF-ended lines. Decode strips white space, then
 * decodes strictly, failing on bad input rather than skipping it.
 */
#include "extras/mail/CBase64Codec.h"

#include "extras/mail/MailConstants.h"

#include <cstring>

namespace {

bool isDroppedWhiteSpace(char c) {
    return (c >= 7 && c <= 13) || c == ' ';
}

} // namespace

QByteArray CBase64Codec::Encode(QByteArrayView data) const {
    return QByteArray::fromRawData(data.data(), data.size()).toBase64();
}

QByteArray CBase64Codec::EncodeLines(QByteArrayView data) const {
    const QByteArray encoded = Encode(data);
    const qsizetype length = encoded.size();
    const qsizetype lines = (length + mail::kBase64LineLength - 1) / mail::kBase64LineLength;
    // Each line costs two extra bytes, so the output is sized once: 100 characters at a line
    // length of 76 make 2 lines and 104 bytes, and empty input gives empty output.
    QByteArray out(length + 2 * lines, Qt::Uninitialized);
    const char* from = encoded.constData();
    char* to = out.data();
    for (qsizetype done = 0; done < length; done += mail::kBase64LineLength) {
        const qsizetype n = qMin(mail::kBase64LineLength, length - done);
        std::memcpy(to, from + done, size_t(n));
        to += n;
        *to++ = '\r';
        *to++ = '\n';
    }
    return out;
}

std::optional<QByteArray> CBase64Codec::Decode(QByteArrayView text) const {
    QByteArray compact;
    compact.reserve(text.size());
    for (const char c : text) {
        if (!isDroppedWhiteSpace(c))
            compact.append(c);
    }
    QByteArray::FromBase64Result result = QByteArray::fromBase64Encoding(
        compact, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return std::move(result.decoded);
}
