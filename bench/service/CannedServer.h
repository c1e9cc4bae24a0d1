#pragma once

#include <QByteArray>

#include <atomic>
#include <thread>

/** @short A loopback HTTP server for benchmarks: answers every request (header block plus a
 * Content-Length body) on every connection with the same canned bytes. It serves one
 * connection at a time and keeps it open until the client closes it, then accepts the next,
 * so clients may keep one connection or open a fresh one per exchange. Stops and joins its
 * thread in the destructor. */
class CannedServer {
public:
    explicit CannedServer(QByteArray answer);
    ~CannedServer();
    CannedServer(const CannedServer&) = delete;
    CannedServer& operator=(const CannedServer&) = delete;

    int port() const { return m_port; }

private:
    void run();
    void serve(int connection);

    QByteArray m_answer;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

/// Sends request on a connected socket and reads one answer of answerSize bytes; false on
/// any failure.
bool rawExchange(int socket, const QByteArray& request, qsizetype answerSize, QByteArray& buffer);
/// A blocking TCP connection to 127.0.0.1:port, or -1.
int connectLoopback(int port);
