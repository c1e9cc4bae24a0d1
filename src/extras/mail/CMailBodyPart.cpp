/*
 * Holds one node of a MIME tree and serialises it. Setters validate header values before storing
 * them, and AddChild deep-copies parts under this one. Write emits a part's header, body and
 * children recursively: each child is opened with this part's boundary, and the list is closed by
 * the final delimiter. Text is kept with CRLF line ends and may go out quoted-printable, while an
 * attached file is read at write time and streamed as base64 lines.
 */
#include "extras/mail/CMailBodyPart.h"

#include "extras/mail/HeaderEncoding.h"
#include "extras/mail/MailConstants.h"
#include "extras/mail/MailSink.h"
#include "extras/mail/QuotedPrintable.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

// Whole base64 lines per read, so that a file is encoded piece by piece without holding it.
constexpr qint64 kFileChunkSize = 57 * 4096;

constexpr char kContentBase[] = "Content-Base";
constexpr char kContentId[] = "Content-ID";
constexpr char kContentLocation[] = "Content-Location";

// A lone "\r", a lone "\n" and a "\r\n" pair each become one "\r\n", so "a\nb\rc\r\n" becomes
// "a\r\nb\r\nc\r\n"; the reserve allows about one added byte per 32.
QByteArray normaliseLineEnds(QByteArrayView text) {
    QByteArray normalised;
    normalised.reserve(text.size() + text.size() / 32 + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            normalised.append("\r\n", 2);
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            normalised.append(c);
        }
    }
    return normalised;
}

} // namespace

CMailBodyPart::CMailBodyPart()
    : m_contentType(mail::kTextPlain)
    , m_charset(mail::kDefaultCharset)
    , m_boundary(QUuid::createUuid().toByteArray(QUuid::WithoutBraces)) {}

CMailBodyPart::~CMailBodyPart() = default;

// Members are default-constructed first, so a fresh UUID boundary is made and then overwritten;
// the copy ends up sharing the source's boundary.
CMailBodyPart::CMailBodyPart(const CMailBodyPart& other) {
    *this = other;
}

CMailBodyPart& CMailBodyPart::operator=(const CMailBodyPart& other) {
    if (this == &other)
        return *this;
    m_fileName = other.m_fileName;
    m_title = other.m_title;
    m_contentType = other.m_contentType;
    m_charset = other.m_charset;
    m_contentBase = other.m_contentBase;
    m_contentId = other.m_contentId;
    m_contentLocation = other.m_contentLocation;
    m_text = other.m_text;
    m_parent = other.m_parent;
    m_boundary = other.m_boundary;
    m_quotedPrintable = other.m_quotedPrintable;
    // Old children are dropped before the source's are copied, and AddChild points each copied
    // child's parent at this part.
    RemoveChildren();
    for (const auto& child : other.m_children)
        AddChild(*child);
    return *this;
}

void CMailBodyPart::SetText(QByteArrayView text) {
    m_text = normaliseLineEnds(text);
    m_contentType = mail::kTextPlain;
}

bool CMailBodyPart::SetContentType(const QByteArray& type) {
    if (!mail::IsContentType(type))
        return false;
    m_contentType = type;
    return true;
}

bool CMailBodyPart::SetCharset(const QByteArray& charset) {
    if (!mail::IsMimeToken(charset) || charset.size() > mail::kMaxCharsetLength)
        return false;
    m_charset = charset;
    return true;
}

bool CMailBodyPart::SetContentBase(const QByteArray& value) {
    if (!mail::IsSafeFieldValue(kContentBase, value))
        return false;
    m_contentBase = value;
    return true;
}

bool CMailBodyPart::SetContentId(const QByteArray& value) {
    if (!mail::IsSafeFieldValue(kContentId, value))
        return false;
    m_contentId = value;
    return true;
}

bool CMailBodyPart::SetContentLocation(const QByteArray& value) {
    if (!mail::IsSafeFieldValue(kContentLocation, value))
        return false;
    m_contentLocation = value;
    return true;
}

void CMailBodyPart::SetFile(const QString& path) {
    m_fileName = path;
    // The title keeps only the last path component ("/tmp/a.pdf" gives "a.pdf") and becomes the
    // name and filename parameters of the header.
    m_title = QFileInfo(path).fileName();
    m_contentType = mail::kOctetStream;
}

CMailBodyPart& CMailBodyPart::AddChild(const CMailBodyPart& child) {
    m_children.push_back(std::make_unique<CMailBodyPart>(child));
    m_children.back()->m_parent = this;
    return *m_children.back();
}

void CMailBodyPart::RemoveChildren() {
    m_children.clear();
}

// Output order is: optional header, own body, each child with its header, then the closing
// "--boundary--" with this part's boundary, but only when children exist.
bool CMailBodyPart::Write(MailSink& sink, bool withHeader) const {
    if (withHeader && !sink.Write(PartHeader()))
        return false;
    if (!WriteBody(sink))
        return false;
    for (const auto& child : m_children) {
        if (!child->Write(sink, true))
            return false;
    }
    if (!m_children.empty())
        return sink.Write("\r\n--" + m_boundary + "--");
    return true;
}

QByteArray CMailBodyPart::PartHeader() const {
    const QByteArray parentBoundary = m_parent ? m_parent->m_boundary : QByteArray();
    const bool attached = !m_fileName.isEmpty();
    // The delimiter uses the parent's boundary, which is empty for a part without a parent;
    // attachments get one extra blank line before it.
    QByteArray header = (attached ? "\r\n\r\n--" : "\r\n--") + parentBoundary + "\r\n";
    mail::HeaderField type("Content-Type");
    type.Append(m_contentType, mail::HeaderField::Gap::Blank);
    type.AppendParameter("charset", m_charset);
    const QByteArray title = m_title.toUtf8();
    if (attached)
        type.AppendParameter("name", title);
    if (!m_children.empty()) {
        type.Append(";", mail::HeaderField::Gap::None);
        type.Append("Boundary=\"" + m_boundary + '"', mail::HeaderField::Gap::Blank);
    }
    header += type.Lines();
    if (attached) {
        mail::HeaderField disposition("Content-Disposition");
        disposition.Append("attachment", mail::HeaderField::Gap::Blank);
        disposition.AppendParameter("filename", title);
        // An attachment is always declared base64 whatever m_quotedPrintable says, matching
        // WriteBody, which checks for a file first.
        header += "Content-Transfer-Encoding: base64\r\n" + disposition.Lines();
    } else if (m_quotedPrintable) {
        // With quoted-printable off, a text part gets no transfer-encoding line and its text goes
        // out as stored.
        header += "Content-Transfer-Encoding: quoted-printable\r\n";
    }
    if (!m_contentBase.isEmpty())
        header += kContentBase + QByteArray(": ") + m_contentBase + "\r\n";
    if (!m_contentId.isEmpty())
        header += kContentId + QByteArray(": ") + m_contentId + "\r\n";
    if (!m_contentLocation.isEmpty())
        header += kContentLocation + QByteArray(": ") + m_contentLocation + "\r\n";
    header += "\r\n";
    return header;
}

bool CMailBodyPart::WriteBody(MailSink& sink) const {
    if (!m_fileName.isEmpty())
        return WriteFile(sink);
    if (m_quotedPrintable)
        return sink.Write(mail::EncodeQuotedPrintable(m_text));
    return sink.Write(m_text);
}

bool CMailBodyPart::WriteFile(MailSink& sink) const {
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray chunk(kFileChunkSize, Qt::Uninitialized);
    for (;;) {
        // Only the last chunk may end inside a base64 line, so every chunk is filled up.
        qint64 filled = 0;
        // QFile::read may return fewer bytes than asked, so reading repeats until the chunk is
        // full or end of file (0) is reached; -1 fails the write.
        while (filled < kFileChunkSize) {
            const qint64 got = file.read(chunk.data() + filled, kFileChunkSize - filled);
            if (got < 0)
                return false;
            if (got == 0)
                break;
            filled += got;
        }
        // A full chunk of 57 * 4096 bytes is a multiple of 3, so it encodes with no padding into
        // 4096 * 76 characters. The pieces therefore join into the same text as encoding the whole
        // file at once.
        if (filled > 0 &&
            !sink.Write(m_coder.EncodeLines(QByteArrayView(chunk.constData(), filled))))
            return false;
        // A short chunk means end of file, so the loop ends after writing it; an empty file writes
        // no body bytes.
        if (filled < kFileChunkSize)
            return true;
    }
}
