#pragma once

#include <QByteArray>
#include <QByteArrayView>

/** @short Where the bytes of a message go: the server's DATA stream, or a buffer. */
class MailSink {
public:
    virtual ~MailSink() = default;
    /// False when the bytes could not be delivered; nothing more should be written then.
    virtual bool Write(QByteArrayView bytes) = 0;
};

/** @short Collects everything written, for building a message in memory. */
class ByteArraySink : public MailSink {
public:
    bool Write(QByteArrayView bytes) override;
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

/** @short Gives every line that starts with a dot one extra dot, as the DATA stream needs.
 *
 * Stuffing here, on the way to the server, covers every line that reaches the wire: the
 * first one, header lines and lines made by quoted-printable's soft line breaks.
 */
class DotStuffingSink : public MailSink {
public:
    explicit DotStuffingSink(MailSink& next);
    bool Write(QByteArrayView bytes) override;

private:
    MailSink& m_next;
    bool m_atLineStart = true;
};
