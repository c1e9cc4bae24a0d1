/*
 * Assembles an email from addresses, subject, custom header lines and a CMailBodyPart tree rooted
 * at m_root, then writes it to a MailSink. Setters screen their input and record kErrorInvalidData
 * through Refuse. In plain mode the root holds the text alone, while SetMime makes the root
 * multipart/mixed with text and attachments as child parts. WriteContent sends GetHeader's block,
 * then either the quoted-printable text or the root's tree without its own header.
 */
#include "extras/mail/CMailMessage.h"

#include "extras/mail/HeaderEncoding.h"
#include "extras/mail/MailConstants.h"
#include "extras/mail/MailSink.h"
#include "extras/mail/QuotedPrintable.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A byte at or above 0x80 means the text is not US-ASCII and needs a declared charset.
bool hasEightBitByte(QByteArrayView text) {
    for (const char c : text) {
        if (static_cast<uchar>(c) >= 0x80)
            return true;
    }
    return false;
}

} // namespace

CMailMessage::CMailMessage() = default;

CMailMessage::~CMailMessage() = default;

bool CMailMessage::Refuse() {
    m_lastError = mail::kErrorInvalidData;
    return false;
}

bool CMailMessage::SetFrom(const CMailAddress& from) {
    if (!IsSafeMailAddress(from.Address()))
        return Refuse();
    m_from = from;
    return true;
}

bool CMailMessage::SetReplyTo(const CMailAddress& replyTo) {
    if (!IsSafeMailAddress(replyTo.Address()))
        return Refuse();
    m_replyTo = replyTo;
    return true;
}

bool CMailMessage::SetCharset(const QByteArray& charset) {
    // Refuse returns false, so a refused charset is reported while the stored one stays.
    return m_root.SetCharset(charset) || Refuse();
}

bool CMailMessage::AddHeaderLine(const QByteArray& line) {
    if (!mail::IsSafeHeaderLine(line))
        return Refuse();
    m_headerLines.push_back(line);
    return true;
}

bool CMailMessage::AddRecipients(const QString& list, RecipientType type) {
    const std::optional<std::vector<CMailAddress>> parsed = ParseRecipientList(list);
    if (!parsed)
        return Refuse();
    std::vector<CMailAddress>& target = RecipientList(type);
    // The list is parsed in full before anything is inserted, so a refused list adds nobody;
    // duplicates are kept.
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
    // Any other value falls back to the To list.
    return m_to;
}

void CMailMessage::SetTextBody(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // In MIME mode the first text/plain child takes the text. With none, the root is reset to the
    // preamble and a new text child carrying the message charset is appended.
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
    // Turning MIME on first moves existing text into a child, so attachments follow it; empty
    // entries and paths that are not regular files are skipped silently.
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
    // Children are cleared on both switches, so turning MIME off discards the attachments and the
    // text part.
    m_root.RemoveChildren();
    if (!on)
        return;
    const QByteArray previous = m_root.Text();
    m_root.SetText(mail::kMultipartPreamble);
    m_root.SetContentType(mail::kMultipartMixed);
    // m_mime is already true and the children were just cleared, so SetTextBody appends a fresh
    // text part holding the old text.
    if (!previous.isEmpty())
        SetTextBody(QString::fromUtf8(previous));
}

QByteArray CMailMessage::AddressField(const char* name, std::span<const CMailAddress> list) const {
    mail::HeaderField field(name);
    field.AppendMailboxes(list, Charset());
    return field.Lines();
}

QByteArray CMailMessage::GetHeader() const {
    // Bcc recipients are never written into the header.
    QByteArray header = AddressField("From", std::span(&m_from, 1)) + AddressField("To", m_to);
    if (!m_cc.empty())
        header += AddressField("Cc", m_cc);
    mail::HeaderField subject("Subject");
    subject.AppendText(m_subject, Charset());
    // The date is taken at each call, so two calls can give different headers.
    header += subject.Lines() + "Date: " + mail::FormatMailDate(QDateTime::currentDateTime()) +
              "\r\nX-Mailer: " + mail::kMailerText + "\r\n";
    // The root is written without a part header, so its multipart type and boundary are declared
    // here.
    if (m_root.ChildCount() > 0) {
        header += "MIME-Version: 1.0\r\nContent-Type: " + m_root.ContentType() + "; boundary=\"" +
                  m_root.Boundary() + "\"\r\n";
    } else if (m_mime || hasEightBitByte(m_root.Text())) {
        // Without a declaration receivers read the text as US-ASCII. A MIME message without
        // parts is its text alone, as "multipart" would promise parts that never come.
        header += "MIME-Version: 1.0\r\nContent-Type: " + QByteArray(mail::kTextPlain) +
                  "; charset=" + Charset() + "\r\n";
    }
    // A multipart entity may not carry a transfer encoding of its own; its parts name theirs.
    if (m_root.ChildCount() == 0)
        header += "Content-Transfer-Encoding: quoted-printable\r\n";
    if (!m_replyTo.Address().isEmpty())
        header += AddressField("Reply-To", std::span(&m_replyTo, 1));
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
    // The false flag skips the root's own header, which GetHeader has already written.
    return m_root.Write(sink, false);
}
