#pragma once

#include "extras/mail/CMailAddress.h"
#include "extras/mail/CMailBodyPart.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <vector>

class MailSink;

/** @short A mail message: addresses, header fields and a plain or multi-part MIME body. */
class CMailMessage {
public:
    enum RecipientType { To = 0, Cc = 1, Bcc = 2 };

    CMailMessage();
    virtual ~CMailMessage();

    /// Values that go into the header or a command as they are must stay one field and one
    /// command: the setters refuse (false, kErrorInvalidData, nothing changed) an address that
    /// IsSafeMailAddress refuses. Display names and the subject take any text; a line break
    /// or other control character in them goes out as a blank.
    bool SetFrom(const CMailAddress& from);
    const CMailAddress& From() const { return m_from; }
    void SetSubject(const QString& subject) { m_subject = subject; }
    bool SetReplyTo(const CMailAddress& replyTo);
    /// The character set of the root part, named in encoded words and given to new text parts;
    /// a MIME token of at most 40 characters, else refused.
    bool SetCharset(const QByteArray& charset);
    const QByteArray& Charset() const { return m_root.Charset(); }

    /// Adds the entries of a recipient list; false (kErrorInvalidData, nothing added) for a
    /// malformed list.
    bool AddRecipients(const QString& list, RecipientType type);
    const std::vector<CMailAddress>& Recipients(RecipientType type) const;

    /// A custom field "Name: value" in printable ASCII on one line of at most 998 characters;
    /// anything else is refused (false, kErrorInvalidData).
    bool AddHeaderLine(const QByteArray& line);

    /// Without MIME the root part holds the text; with MIME the first "text/plain" child.
    void SetTextBody(const QString& text);
    /// Attaches each existing file of a "," or ";" separated path list; others are skipped.
    void AddAttachments(const QString& list);
    /// Switching drops every child part; switching on keeps a previous text as the text body.
    void SetMime(bool on);
    bool IsMime() const { return m_mime; }
    const CMailBodyPart& Root() const { return m_root; }

    /// The header block, ending with an empty line. A body without parts is declared as
    /// "text/plain" with the character set when it holds 8-bit text or MIME is on.
    virtual QByteArray GetHeader() const;
    /// Header block and body, as they go between DATA and the end of data.
    bool WriteContent(MailSink& sink) const;

    int LastError() const { return m_lastError; }

private:
    bool Refuse();
    QByteArray AddressField(const char* name, std::span<const CMailAddress> list) const;
    std::vector<CMailAddress>& RecipientList(RecipientType type);

    CMailAddress m_from;
    QString m_subject;
    CMailAddress m_replyTo;
    CMailBodyPart m_root;
    std::vector<CMailAddress> m_to;
    std::vector<CMailAddress> m_cc;
    std::vector<CMailAddress> m_bcc;
    std::vector<QByteArray> m_headerLines;
    bool m_mime = false;
    int m_lastError = 0;
};
