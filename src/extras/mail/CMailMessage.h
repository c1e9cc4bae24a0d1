#pragma once

#include "extras/mail/CMailAddress.h"
#include "extras/mail/CMailBodyPart.h"

#include <QByteArray>
#include <QString>

#include <vector>

class MailSink;

/** @short A mail message: addresses, header fields and a plain or multi-part MIME body. */
class CMailMessage {
public:
    enum RecipientType { To = 0, Cc = 1, Bcc = 2 };

    CMailMessage();
    virtual ~CMailMessage();

    void SetFrom(const CMailAddress& from) { m_from = from; }
    const CMailAddress& From() const { return m_from; }
    void SetSubject(const QString& subject) { m_subject = subject; }
    void SetReplyTo(const CMailAddress& replyTo) { m_replyTo = replyTo; }
    /// The character set of the root part, named in encoded words and given to new text parts.
    void SetCharset(const QByteArray& charset) { m_root.SetCharset(charset); }
    const QByteArray& Charset() const { return m_root.Charset(); }

    /// Adds the entries of a recipient list; false (kErrorInvalidData, nothing added) for a
    /// malformed list.
    bool AddRecipients(const QString& list, RecipientType type);
    const std::vector<CMailAddress>& Recipients(RecipientType type) const;

    void AddHeaderLine(const QByteArray& line) { m_headerLines.push_back(line); }

    /// Without MIME the root part holds the text; with MIME the first "text/plain" child.
    void SetTextBody(const QString& text);
    /// Attaches each existing file of a "," or ";" separated path list; others are skipped.
    void AddAttachments(const QString& list);
    /// Switching drops every child part; switching on keeps a previous text as the text body.
    void SetMime(bool on);
    bool IsMime() const { return m_mime; }
    const CMailBodyPart& Root() const { return m_root; }

    /// The header block, ending with an empty line.
    virtual QByteArray GetHeader() const;
    QByteArray EncodeHeaderText(QByteArrayView value) const;
    /// Header block and body, as they go between DATA and the end of data.
    bool WriteContent(MailSink& sink) const;

    int LastError() const { return m_lastError; }

private:
    QByteArray AddressList(const std::vector<CMailAddress>& list) const;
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
