/*
 * Models a mailbox as a display name plus an address, and screens addresses before they reach a
 * header or an SMTP command. ParseRecipientList splits a typed list into mailboxes and refuses the
 * whole list when any address fails IsSafeMailAddress.
 */
#include "extras/mail/CMailAddress.h"

#include "extras/mail/MailConstants.h"

#include <QRegularExpression>

CMailAddress::CMailAddress(const QString& name, const QString& address)
    : m_name(name)
    , m_address(address) {}

QByteArray CMailAddress::TextForm() const {
    if (m_name.isEmpty())
        return m_address.toUtf8();
    // The name goes out as raw UTF-8 with no quoting: "Ann" and "a@b" give "Ann <a@b>".
    return m_name.toUtf8() + " <" + m_address.toUtf8() + '>';
}

bool IsSafeMailAddress(QStringView address) {
    if (address.size() > mail::kMaxAddressLength)
        return false;
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        if (u <= u' ' || u >= 0x7F || u == u'<' || u == u'>')
            return false;
    }
    return true;
}

std::optional<std::vector<CMailAddress>> ParseRecipientList(const QString& list) {
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    std::vector<CMailAddress> recipients;
    for (const QString& piece : list.split(separators)) {
        const qsizetype open = piece.indexOf(QLatin1Char('<'));
        QString name;
        QString address;
        if (open >= 0) {
            if (piece.left(open).contains(QLatin1Char('>')))
                return std::nullopt;
            const qsizetype close = piece.indexOf(QLatin1Char('>'), open + 1);
            name = piece.left(open);
            // An unclosed "<" takes the rest of the entry, so "Ann <a@b" still yields "a@b"; text
            // after ">" is dropped.
            address = close < 0 ? piece.mid(open + 1) : piece.mid(open + 1, close - open - 1);
        } else {
            address = piece;
        }
        address = address.trimmed();
        // Skipping empty entries lets "a@b,,c@d" or a trailing separator pass; an empty list gives
        // an empty vector, not nullopt.
        if (address.isEmpty())
            continue;
        if (!IsSafeMailAddress(address))
            return std::nullopt;
        recipients.emplace_back(name.trimmed(), address);
    }
    return recipients;
}
