#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <span>

/** @short Gathers SMTP replies from the bytes a connection receives and examines them.
 *
 * A reply is complete when what has arrived ends in "\r\n"; it may hold at most
 * mail::kMaxReplySize bytes. A multi-line reply can be accepted before its last line is
 * there (any line may carry the expected code); the lines of it that come later are dropped
 * from the front of the next reply.
 */
class SmtpReplyReader {
public:
    SmtpReplyReader();

    /// Forgets a reply left unfinished: a new connection starts clean.
    void Reset();
    /// Starts gathering the next reply.
    void Begin();
    /// Where the next receive goes; empty when the reply has reached mail::kMaxReplySize.
    std::span<char> Room();
    /// Takes count bytes received into Room(); true when a whole reply has arrived.
    bool Received(qsizetype count);
    /// What has arrived of the current reply.
    QByteArrayView Gathered() const { return QByteArrayView(m_buffer.constData(), m_used); }

    /// Looks for the expected code in the complete reply, line by line from the first. The
    /// last reply text becomes the reply from the line examined last to its end (without the
    /// final "\r\n"), the last reply code that line's code; true when the codes match.
    bool Examine(int expectedCode, QByteArray* lastReply, int* lastReplyCode);

private:
    void DropUnfinishedLines();

    QByteArray m_buffer;
    qsizetype m_used = 0;
    /// The last reply ended in a continuation line: its remaining lines are still to come.
    bool m_unfinished = false;
};
