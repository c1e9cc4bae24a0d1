#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

/** @short Base64 of RFC 2045 on whole buffers, for AUTH LOGIN and attachments. */
class CBase64Codec {
public:
    /// Base64 text with "=" padding and no line breaks.
    QByteArray Encode(QByteArrayView data) const;
    /// Base64 text cut into lines of 76 characters, each followed by "\r\n".
    QByteArray EncodeLines(QByteArrayView data) const;
    /// Drops white space (bytes 7 to 13 and blanks) first; nullopt for any other byte
    /// outside the alphabet or misplaced padding.
    std::optional<QByteArray> Decode(QByteArrayView text) const;
};
