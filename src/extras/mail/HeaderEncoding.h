#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

class CMailAddress;

namespace mail {

/// An unstructured header value: unchanged when it is all ASCII, else one encoded word
/// "=?charset?q?...?=" with "_" for blanks and "=XX" for "=", "?", "_" and 8-bit bytes.
QByteArray EncodeHeaderText(QByteArrayView value, QByteArrayView charset);

/// A mailbox in a header: an 8-bit display name becomes an encoded word that is safe inside
/// an address list, the address stays plain; an ASCII-only mailbox is its text form.
QByteArray EncodeMailbox(const CMailAddress& mailbox, QByteArrayView charset);

/// "Sat, 03 Jan 2026 09:05:07 +0800": English names whatever the locale, numeric zone.
QByteArray FormatMailDate(const QDateTime& localTime);

/// "+0800" from a bias in minutes (UTC minus local time), e.g. -480.
QByteArray FormatZoneOffset(int biasMinutes);

} // namespace mail
