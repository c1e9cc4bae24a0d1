#include "extras/mail/SmtpReply.h"

#include "extras/mail/MailConstants.h"

#include <cstring>

namespace {

int replyCode(QByteArrayView line) {
    int code = 0;
    for (qsizetype i = 0; i < qMin<qsizetype>(3, line.size()) && line[i] >= '0' && line[i] <= '9';
         ++i)
        code = code * 10 + (line[i] - '0');
    return code;
}

bool isContinuationLine(QByteArrayView line) {
    return line.size() >= 4 && line[3] == '-';
}

} // namespace

SmtpReplyReader::SmtpReplyReader()
    : m_buffer(mail::kReplyBufferSize, Qt::Uninitialized) {}

void SmtpReplyReader::Reset() {
    m_unfinished = false;
    Begin();
}

void SmtpReplyReader::Begin() {
    m_used = 0;
    // The room a long reply needed is not kept for the next one.
    if (m_buffer.size() != mail::kReplyBufferSize)
        m_buffer = QByteArray(mail::kReplyBufferSize, Qt::Uninitialized);
}

std::span<char> SmtpReplyReader::Room() {
    if (m_used == m_buffer.size()) {
        if (m_buffer.size() + mail::kReplyBufferGrowth > mail::kMaxReplySize)
            return {};
        m_buffer.resize(m_buffer.size() + mail::kReplyBufferGrowth);
    }
    return std::span<char>(m_buffer.data() + m_used, size_t(m_buffer.size() - m_used));
}

bool SmtpReplyReader::Received(qsizetype count) {
    m_used += count;
    if (m_used < 2 || m_buffer[m_used - 2] != '\r' || m_buffer[m_used - 1] != '\n')
        return false;
    DropUnfinishedLines();
    return m_used > 0;
}

void SmtpReplyReader::DropUnfinishedLines() {
    // Lines of a multi-line reply that was accepted early still belong to it. What has
    // arrived ends in "\r\n", so every line looked at here is whole.
    const QByteArrayView gathered = Gathered();
    qsizetype start = 0;
    while (m_unfinished && start < m_used) {
        const qsizetype end = gathered.indexOf("\r\n", start);
        m_unfinished = isContinuationLine(gathered.sliced(start, end - start));
        start = end + 2;
    }
    if (start > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + start, size_t(m_used - start));
        m_used -= start;
    }
}

bool SmtpReplyReader::Examine(int expectedCode, QByteArray* lastReply, int* lastReplyCode) {
    const QByteArrayView reply = Gathered().chopped(2);
    const qsizetype lastLine = reply.lastIndexOf("\r\n");
    m_unfinished = isContinuationLine(lastLine < 0 ? reply : reply.sliced(lastLine + 2));
    // The text is copied once, for the line the search stops at: a reply of many short
    // lines costs no more than its length.
    qsizetype start = 0;
    for (;;) {
        const QByteArrayView rest = reply.sliced(start);
        const int code = replyCode(rest);
        const qsizetype end = rest.indexOf("\r\n");
        if (code == expectedCode || end < 0) {
            *lastReply = rest.toByteArray();
            *lastReplyCode = code;
            return code == expectedCode;
        }
        start += end + 2;
    }
}
