#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

/** @short One mailbox: an optional display name and the address. */
class CMailAddress {
public:
    CMailAddress() = default;
    CMailAddress(const QString& name, const QString& address);

    const QString& Name() const { return m_name; }
    const QString& Address() const { return m_address; }

    /// "Name <address>" when there is a name, else the address alone (UTF-8).
    QByteArray TextForm() const;

    bool operator==(const CMailAddress&) const = default;

private:
    QString m_name;
    QString m_address;
};

/// True when the address can go into a header and an SMTP command as it is: at most
/// mail::kMaxAddressLength visible ASCII characters other than "<" and ">" (empty is allowed).
/// A line break, a blank or any other control character could end the field or the command.
bool IsSafeMailAddress(QStringView address);

/// Reads a recipient list: entries separated by "," or ";", each a bare address or a display
/// name followed by the address in angle brackets. Entries without an address are skipped;
/// a ">" before the "<" of an entry, or an address that IsSafeMailAddress refuses, makes the
/// whole list invalid (nullopt).
std::optional<std::vector<CMailAddress>> ParseRecipientList(const QString& list);
