#include "extras/mail/CMailMessage.h"

#include "extras/mail/HeaderEncoding.h"
#include "extras/mail/MailConstants.h"
#include "extras/mail/MailSink.h"
#include "extras/mail/QuotedPrintable.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

CMailMessage::CMailMessage() = default;

CMailMessage::~CMailMessage() = default;

bool CMailMessage::AddRecipients(const QString& list, RecipientType type) {
    const std::optional<std::vector<CMailAddress>> parsed = ParseRecipientList(list);
    if (!parsed) {
        m_lastError = mail::kErrorInvalidData;
        return false;
    }
    std::vector<CMailAddress>& target = RecipientList(type);
    target.insert(target.end(), parsed->begin(), parsed->end());
    return true;
}

const std::vector<CMailAddress>& CMailMessage::Recipients(RecipientType type) const {
    return const_cast<CMailMessage*>(this)->RecipientList(type);
}

std::vector<CMailAddress>& CMailMessage::RecipientList(RecipientType type) {
    switch (type) {
    case Cc:
        return m_cc;
    case Bcc:
        return m_bcc;
    case To:
        break;
    }
    return m_to;
}

void CMailMessage::SetTextBody(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    if (!m_mime) {
        m_root.SetText(bytes);
        return;
    }
    for (qsizetype i = 0; i < m_root.ChildCount(); ++i) {
        CMailBodyPart& child = m_root.Child(i);
        if (child.ContentType() == mail::kTextPlain) {
            child.SetText(bytes);
            return;
        }
    }
    m_root.SetText(mail::kMultipartPreamble);
    m_root.SetContentType(mail::kMultipartMixed);
    CMailBodyPart textPart;
    textPart.SetCharset(Charset());
    textPart.SetText(bytes);
    m_root.AddChild(textPart);
}

void CMailMessage::AddAttachments(const QString& list) {
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    SetMime(true);
    for (const QString& piece : list.split(separators)) {
        const QString path = piece.trimmed();
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        CMailBodyPart attachment;
        attachment.SetFile(path);
        m_root.AddChild(attachment);
    }
}

void CMailMessage::SetMime(bool on) {
    if (m_mime == on)
        return;
    m_mime = on;
    m_root.RemoveChildren();
    if (!on)
        return;
    const QByteArray previous = m_root.Text();
    m_root.SetText(mail::kMultipartPreamble);
    m_root.SetContentType(mail::kMultipartMixed);
    if (!previous.isEmpty())
        SetTextBody(QString::fromUtf8(previous));
}

QByteArray CMailMessage::EncodeHeaderText(QByteArrayView value) const {
    return mail::EncodeHeaderText(value, Charset());
}

QByteArray CMailMessage::AddressList(const std::vector<CMailAddress>& list) const {
    QByteArray joined;
    for (const CMailAddress& address : list) {
        if (!joined.isEmpty())
            joined += ',';
        joined += mail::EncodeMailbox(address, Charset());
    }
    return joined;
}

QByteArray CMailMessage::GetHeader() const {
    QByteArray header =
        "From: " + mail::EncodeMailbox(m_from, Charset()) + "\r\nTo: " + AddressList(m_to) + "\r\n";
    if (!m_cc.empty())
        header += "Cc: " + AddressList(m_cc) + "\r\n";
    header += "Subject: " + EncodeHeaderText(m_subject.toUtf8()) +
              "\r\nDate: " + EncodeHeaderText(mail::FormatMailDate(QDateTime::currentDateTime())) +
              "\r\nX-Mailer: " + EncodeHeaderText(mail::kMailerText) + "\r\n";
    if (m_mime) {
        header += "MIME-Version: 1.0\r\nContent-Type: " + m_root.ContentType();
        if (m_root.ChildCount() > 0)
            header += "; boundary=\"" + m_root.Boundary() + '"';
        header += "\r\n";
    }
    // A multipart entity may not carry a transfer encoding of its own; its parts name theirs.
    if (m_root.ChildCount() == 0)
        header += "Content-Transfer-Encoding: quoted-printable\r\n";
    if (!m_replyTo.Address().isEmpty())
        header += "Reply-To: " + m_replyTo.TextForm() + "\r\n";
    // Each custom line ends its own line, so the block always closes with an empty line and
    // a multi-part body never runs into the header.
    for (const QByteArray& line : m_headerLines)
        header += line + "\r\n";
    header += "\r\n";
    return header;
}

bool CMailMessage::WriteContent(MailSink& sink) const {
    if (!sink.Write(GetHeader()))
        return false;
    if (!m_mime && m_root.ChildCount() == 0) {
        // The header declares quoted-printable, so the text goes out encoded.
        return sink.Write("\r\n") && sink.Write(mail::EncodeQuotedPrintable(m_root.Text()));
    }
    return m_root.Write(sink, false);
}
