#include "CannedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

// Bounds each wait, so run and serve notice m_stop within about 50 ms even when no client sends
// anything.
constexpr int kPollMs = 50;
constexpr qsizetype kReadSize = 16384;

void noDelay(int fd) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Length of the first complete request in buffer, or 0 when it is not complete yet.
qsizetype completeRequest(const QByteArray& buffer) {
    // The header block ends at the first blank line; until it arrives nothing is complete.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return 0;
    qsizetype body = 0;
    const qsizetype at = buffer.indexOf("Content-Length:");
    // Only a Content-Length inside the header block counts, and 15 is the length of
    // "Content-Length:"; without the header the body is taken as 0.
    if (at >= 0 && at < end)
        body = buffer.mid(at + 15, buffer.indexOf('\r', at) - at - 15).trimmed().toLongLong();
    // Example: blank line at index 100 and Content-Length 20 gives a complete request of 124 bytes
    // once the buffer holds that many, and 0 before then.
    return buffer.size() >= end + 4 + body ? end + 4 + body : 0;
}

bool sendAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of a SIGPIPE
        // that would end the process.
        const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

} // namespace

CannedServer::CannedServer(QByteArray answer)
    : m_answer(std::move(answer)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port was zeroed by the braces, so bind takes a kernel-chosen port, which getsockname
    // then reports.
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(m_listener, 16) == 0 &&
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

CannedServer::~CannedServer() {
    // Set before join so that serve, which may be waiting on an open connection, also leaves its
    // loop.
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

void CannedServer::run() {
    while (!m_stop) {
        pollfd listener{m_listener, POLLIN, 0};
        if (::poll(&listener, 1, kPollMs) <= 0)
            continue;
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        noDelay(connection);
        serve(connection);
        ::close(connection);
    }
}

// One connection at a time is enough: benchmark clients make their calls in sequence.
void CannedServer::serve(int connection) {
    QByteArray buffer;
    std::vector<char> chunk(kReadSize);
    while (!m_stop) {
        pollfd peer{connection, POLLIN, 0};
        if (::poll(&peer, 1, kPollMs) <= 0)
            continue;
        const ssize_t got = ::recv(connection, chunk.data(), chunk.size(), 0);
        if (got <= 0)
            return;
        buffer.append(chunk.data(), got);
        // A loop rather than an if, because one recv can carry several pipelined requests, and
        // each gets its own copy of the answer.
        while (const qsizetype used = completeRequest(buffer)) {
            buffer.remove(0, used);
            if (!sendAll(connection, m_answer.constData(), m_answer.size()))
                return;
        }
    }
}

int connectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    noDelay(fd);
    return fd;
}

bool rawExchange(int socket, const QByteArray& request, qsizetype answerSize, QByteArray& buffer) {
    if (!sendAll(socket, request.constData(), request.size()))
        return false;
    // The caller's buffer is reused across calls; resizing it to answerSize and reading until
    // exactly that many bytes arrive takes one answer and leaves the next one unread on a kept
    // connection.
    buffer.resize(answerSize);
    qsizetype have = 0;
    while (have < answerSize) {
        const ssize_t got = ::recv(socket, buffer.data() + have, size_t(answerSize - have), 0);
        if (got <= 0)
            return false;
        have += got;
    }
    return true;
}
