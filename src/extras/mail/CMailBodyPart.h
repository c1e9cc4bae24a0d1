#pragma once

#include "extras/mail/CBase64Codec.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class MailSink;

/** @short One part of a MIME body: text, or an attached file, with optional child parts. */
class CMailBodyPart {
public:
    CMailBodyPart();
    ~CMailBodyPart();
    /// Deep copy: the children are copied too, each pointing at the copy as its parent.
    CMailBodyPart(const CMailBodyPart& other);
    CMailBodyPart& operator=(const CMailBodyPart& other);

    /// Stores the text with every line ending in "\r\n"; the part becomes "text/plain".
    void SetText(QByteArrayView text);
    const QByteArray& Text() const { return m_text; }

    /// Makes this part an attachment of the file at that path.
    void SetFile(const QString& path);
    const QString& FileName() const { return m_fileName; }
    const QString& Title() const { return m_title; }

    /// The setters of header values refuse (false, value unchanged) what would not stay one
    /// field: a content type other than "type/subtype" of MIME tokens, a character set other
    /// than a token of at most 40 characters, and base, ID or location values with anything
    /// but visible ASCII or too long for one line.
    bool SetContentType(const QByteArray& type);
    const QByteArray& ContentType() const { return m_contentType; }
    bool SetCharset(const QByteArray& charset);
    const QByteArray& Charset() const { return m_charset; }
    bool SetContentBase(const QByteArray& value);
    bool SetContentId(const QByteArray& value);
    bool SetContentLocation(const QByteArray& value);
    void SetQuotedPrintable(bool on) { m_quotedPrintable = on; }
    bool IsQuotedPrintable() const { return m_quotedPrintable; }
    const QByteArray& Boundary() const { return m_boundary; }

    /// Appends a copy of the part and returns it.
    CMailBodyPart& AddChild(const CMailBodyPart& child);
    void RemoveChildren();
    qsizetype ChildCount() const { return qsizetype(m_children.size()); }
    CMailBodyPart& Child(qsizetype index) { return *m_children[size_t(index)]; }
    const CMailBodyPart& Child(qsizetype index) const { return *m_children[size_t(index)]; }
    const CMailBodyPart* Parent() const { return m_parent; }

    /// Writes the part, its header unless left out (the root's is), its body and its children.
    /// False when the sink refuses bytes or an attached file cannot be read.
    bool Write(MailSink& sink, bool withHeader) const;

private:
    QByteArray PartHeader() const;
    bool WriteBody(MailSink& sink) const;
    bool WriteFile(MailSink& sink) const;

    QString m_fileName;
    QString m_title;
    QByteArray m_contentType;
    QByteArray m_charset;
    QByteArray m_contentBase;
    QByteArray m_contentId;
    QByteArray m_contentLocation;
    QByteArray m_text;
    CBase64Codec m_coder;
    std::vector<std::unique_ptr<CMailBodyPart>> m_children;
    const CMailBodyPart* m_parent = nullptr;
    QByteArray m_boundary;
    bool m_quotedPrintable = true;
};
