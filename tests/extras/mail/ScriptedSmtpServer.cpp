/*
 * Plays the scripted SMTP peer declared in the header on a worker thread, using blocking Qt socket
 * calls. The constructor starts run() and blocks on a promise until the listening port is known,
 * or 0 if listening failed. run() accepts one client, works through the steps in order, and then
 * gathers whatever the client still sends until it closes or falls silent. It records the first
 * difference in m_failure. That field is written only by the worker and read by finish() after the
 * join.
 */
#include "ScriptedSmtpServer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <memory>

namespace {

// Bounds of the peer: how long it waits for the client and for more of its bytes.
constexpr int kAcceptTimeoutMs = 10000;
// Each wait has a bound, so a client that never connects or stops talking fails the script instead
// of hanging the test.
constexpr int kClientSilenceMs = 10000;

// Reads until the buffer holds `wanted` bytes, or until `terminator` appears when given.
bool readMore(QTcpSocket& socket, QByteArray& received, qsizetype wanted,
              const QByteArray& terminator = {}) {
    // The timer restarts whenever bytes arrive, so the limit bounds each quiet gap, not the total
    // time.
    QElapsedTimer silence;
    silence.start();
    for (;;) {
        // With no terminator it counts bytes; with a terminator, wanted is ignored. A zero-length
        // Expect therefore succeeds at once.
        if (terminator.isEmpty() ? received.size() >= wanted : received.contains(terminator))
            return true;
        if (silence.elapsed() > kClientSilenceMs)
            return false;
        if (socket.bytesAvailable() > 0) {
            received += socket.readAll();
            silence.restart();
            continue;
        }
        // The state is checked only after the available bytes are drained, so bytes sent just
        // before a close are still read.
        if (socket.state() != QAbstractSocket::ConnectedState)
            return false;
        // The short wait lets the silence limit be checked about every 100 ms.
        socket.waitForReadyRead(100);
    }
}

QString shown(const QByteArray& bytes) {
    // Failure texts show at most 400 bytes, with CR and LF written as \r and \n so each message
    // stays on one line.
    return QString::fromUtf8(bytes.left(400)).replace("\r", "\\r").replace("\n", "\\n");
}

} // namespace

ScriptedSmtpServer::ScriptedSmtpServer(std::vector<Step> script)
    : m_script(std::move(script)) {
    // The constructor returns only after the worker has set the port, so port() is valid as soon
    // as construction ends.
    std::promise<quint16> listening;
    std::future<quint16> port = listening.get_future();
    // The thread uses this object, so the destructor and finish() join it before the members go
    // away.
    m_thread = std::thread(&ScriptedSmtpServer::run, this, std::move(listening));
    m_port = port.get();
}

// The join blocks until the script and the trailing silence wait have finished.
ScriptedSmtpServer::~ScriptedSmtpServer() {
    if (m_thread.joinable())
        m_thread.join();
}

// The join makes the worker's write to m_failure visible here; later calls return the same text.
QString ScriptedSmtpServer::finish() {
    if (m_thread.joinable())
        m_thread.join();
    return m_failure;
}

void ScriptedSmtpServer::run(std::promise<quint16> listening) {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        m_failure = QStringLiteral("cannot listen");
        // A port of 0 tells the constructor and the test that no server is listening.
        listening.set_value(0);
        return;
    }
    listening.set_value(server.serverPort());
    if (!server.waitForNewConnection(kAcceptTimeoutMs)) {
        m_failure = QStringLiteral("no client connected");
        return;
    }
    // The socket is declared after the server, so it is destroyed first when run() returns.
    std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
    QByteArray received;
    for (const Step& step : m_script) {
        switch (step.kind) {
        case Step::Expect:
            // The step waits for at least as many bytes as it expects, then requires them as a
            // prefix. Any extra bytes stay in received for the next step.
            if (!readMore(*socket, received, step.bytes.size()) ||
                !received.startsWith(step.bytes)) {
                m_failure =
                    "expected \"" + shown(step.bytes) + "\", got \"" + shown(received) + '"';
                return;
            }
            received.remove(0, step.bytes.size());
            break;
        case Step::ExpectPattern: {
            // A wanted count of 0 together with the terminator means: wait until the terminator
            // appears.
            if (!readMore(*socket, received, 0, step.bytes)) {
                m_failure = "no \"" + shown(step.bytes) + "\" in \"" + shown(received) + '"';
                return;
            }
            // end covers everything up to and including the first terminator. For example,
            // terminator "\r\n" and received "EHLO x\r\nMAIL" give end 8 and the text "EHLO
            // x\r\n".
            const qsizetype end = received.indexOf(step.bytes) + step.bytes.size();
            const QString text = QString::fromUtf8(received.left(end));
            // The anchored pattern must match that whole text, terminator included, and
            // DotMatchesEverything lets "." match line ends inside it.
            const QRegularExpression pattern(QRegularExpression::anchoredPattern(step.pattern),
                                             QRegularExpression::DotMatchesEverythingOption);
            if (!pattern.match(text).hasMatch()) {
                m_failure = "\"" + shown(received.left(end)) + "\" does not match the pattern";
                return;
            }
            received.remove(0, end);
            break;
        }
        case Step::Send:
            socket->write(step.bytes);
            // Writing is repeated until the buffer is empty or a wait fails, so the reply is on
            // the wire before the next step.
            while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(kClientSilenceMs)) {
            }
            break;
        case Step::Pause:
            // A pause holds the next step back, for example to delay a reply.
            QThread::msleep(ulong(step.milliseconds));
            break;
        }
    }
    // Whatever the client sends until it closes is more than the script allows.
    QElapsedTimer waited;
    waited.start();
    // Bytes still in received that no step consumed count as extra, just like bytes read during
    // this wait.
    while (socket->state() == QAbstractSocket::ConnectedState &&
           waited.elapsed() < kClientSilenceMs) {
        socket->waitForReadyRead(100);
        received += socket->readAll();
    }
    // This read picks up bytes that arrived between the last wait and the disconnect.
    received += socket->readAll();
    if (!received.isEmpty())
        m_failure = "unexpected bytes \"" + shown(received) + '"';
}
