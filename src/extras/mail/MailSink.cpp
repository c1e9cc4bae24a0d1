/*
 * Passes message bytes into a memory buffer, or on to another sink with a dot added at the start
 * of each line. The line-start state carries over between Write calls, so it does not matter where
 * a chunk ends.
 */
#include "extras/mail/MailSink.h"

#include <cstring>

bool ByteArraySink::Write(QByteArrayView bytes) {
    m_bytes.append(bytes);
    return true;
}

DotStuffingSink::DotStuffingSink(MailSink& next)
    : m_next(next) {}

bool DotStuffingSink::Write(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return true;
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    bool atLineStart = m_atLineStart;
    // The next call starts at a line start only if this chunk's last byte is a line feed.
    m_atLineStart = data[size - 1] == '\n';

    qsizetype written = 0;
    qsizetype pos = 0;
    QByteArray stuffed;
    while (pos < size) {
        if (atLineStart && data[pos] == '.') {
            if (stuffed.isNull())
                stuffed.reserve(size + size / 64 + 1);
            stuffed.append(data + written, pos - written);
            stuffed.append('.');
            // The dot itself is not written yet; it is copied with the next segment, so two dots
            // go out.
            written = pos;
        }
        const void* lineFeed = std::memchr(data + pos, '\n', size_t(size - pos));
        if (!lineFeed)
            break;
        pos = static_cast<const char*>(lineFeed) - data + 1;
        atLineStart = true;
    }
    // With no leading dot, the bytes pass on unchanged and nothing is copied.
    if (stuffed.isNull())
        return m_next.Write(bytes);
    stuffed.append(data + written, size - written);
    return m_next.Write(stuffed);
}
