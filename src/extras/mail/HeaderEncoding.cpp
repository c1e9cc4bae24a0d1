#include "extras/mail/HeaderEncoding.h"

#include "extras/mail/CMailAddress.h"

#include <QLocale>

#include <cstdio>
#include <cstdlib>

namespace mail {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool hasEightBitByte(QByteArrayView value) {
    for (const char c : value) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

void appendEscape(QByteArray& out, unsigned char byte) {
    out.append('=');
    out.append(kHexDigits[byte >> 4]);
    out.append(kHexDigits[byte & 0x0F]);
}

// Inside an address list an encoded word may only hold these as themselves (RFC 2047, 5 (3)).
bool isPhraseSafe(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '!' || byte == '*' || byte == '+' ||
           byte == '-' || byte == '/';
}

template <typename CopyRule>
QByteArray encodedWord(QByteArrayView value, QByteArrayView charset, CopyRule copied) {
    QByteArray word;
    word.reserve(value.size() * 3 + charset.size() + 7);
    word.append("=?").append(charset).append("?q?");
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ')
            word.append('_');
        else if (copied(byte))
            word.append(c);
        else
            appendEscape(word, byte);
    }
    word.append("?=");
    return word;
}

} // namespace

QByteArray EncodeHeaderText(QByteArrayView value, QByteArrayView charset) {
    if (!hasEightBitByte(value))
        return value.toByteArray();
    return encodedWord(value, charset, [](unsigned char byte) {
        return byte < 0x80 && byte != '=' && byte != '?' && byte != '_';
    });
}

QByteArray EncodeMailbox(const CMailAddress& mailbox, QByteArrayView charset) {
    const QByteArray name = mailbox.Name().toUtf8();
    if (!hasEightBitByte(name))
        return mailbox.TextForm();
    return encodedWord(name, charset, isPhraseSafe) + " <" + mailbox.Address().toUtf8() + '>';
}

QByteArray FormatMailDate(const QDateTime& localTime) {
    const int biasMinutes = -localTime.offsetFromUtc() / 60;
    return QLocale::c().toString(localTime, u"ddd, dd MMM yyyy HH:mm:ss ").toLatin1() +
           FormatZoneOffset(biasMinutes);
}

QByteArray FormatZoneOffset(int biasMinutes) {
    char zone[16];
    std::snprintf(zone, sizeof zone, "%+.2d%.2d", -biasMinutes / 60, std::abs(biasMinutes % 60));
    return QByteArray(zone);
}

} // namespace mail
