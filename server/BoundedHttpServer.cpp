/*
 * Serves each accepted connection in its own loop, so that every request on a keep-alive
 * connection is read through a stream that counts bytes and watches a deadline. The stream buffers
 * receives in a fixed array, and bytes read past one request stay there to start the next request
 * without waiting. Before each request the loop resets the stream and the thread's request trace,
 * then hands the stream to the library's process_request. It stops after the allowed number of
 * requests, an idle keep-alive timeout, a stop request, or any request that ran over its bounds or
 * asked to end the connection.
 */
#include "BoundedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;

// How often a connection waiting for its next request looks whether the server stops.
constexpr std::chrono::milliseconds kStopCheckInterval(100);
constexpr std::size_t kReadBufferBytes = 4096;

// Polls one socket for events and retries when a signal interrupts. A negative timeout becomes
// zero, so a passed deadline gives one immediate check instead of poll's endless wait. Hang-up and
// error count as ready, so the caller's next recv or send reports the end at once.
bool waitFor(socket_t sock, short events, std::chrono::milliseconds timeout) {
    pollfd entry{sock, events, 0};
    const int timeoutMs =
        static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, timeout.count()));
    int rc = 0;
    do {
        rc = ::poll(&entry, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
}

// For any family other than IPv4 and IPv6, ip becomes empty and port keeps its old value.
void describeAddress(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

/** A socket stream that refuses to read past a request's byte budget or deadline. */
class BoundedStream : public httplib::Stream {
public:
    BoundedStream(socket_t sock, const BoundedHttpServer::Bounds& bounds)
        : m_socket(sock)
        , m_bounds(bounds) {}

    // Must run before each request. It gives the request a fresh byte budget and a deadline
    // counted from now, and it leaves any buffered bytes in place.
    void beginRequest() {
        m_consumed = 0;
        m_deadline = Clock::now() + m_bounds.requestDeadline;
        m_overrun = false;
    }

    /** True when the request wanted more bytes or time than its bounds allow. */
    bool overrun() const { return m_overrun; }

    bool hasBufferedBytes() const { return m_begin < m_end; }

    bool is_readable() const override {
        return m_begin < m_end || waitFor(m_socket, POLLIN, readWait());
    }

    bool is_writable() const override {
        return waitFor(
            m_socket, POLLOUT,
            std::chrono::duration_cast<std::chrono::milliseconds>(m_bounds.writeTimeout));
    }

    ssize_t read(char* ptr, std::size_t size) override {
        // Budget and deadline are checked before each read, so a request that used exactly its
        // budget overruns only if the library asks for more. Example: with a budget of 10000 and
        // 9990 consumed, a read of 4096 is cut to 10 bytes, and the next read sets the overrun
        // flag.
        if (m_consumed >= m_bounds.requestBytes || Clock::now() >= m_deadline) {
            m_overrun = true;
            return -1;
        }
        size = std::min(size, m_bounds.requestBytes - m_consumed);
        if (m_begin == m_end) {
            if (!waitFor(m_socket, POLLIN, readWait())) {
                return -1;
            }
            ssize_t received = 0;
            do {
                received = ::recv(m_socket, m_buffer, sizeof m_buffer, 0);
            } while (received < 0 && errno == EINTR);
            // Zero (the peer closed) and errors go to the library unchanged.
            if (received <= 0) {
                return received;
            }
            m_begin = 0;
            m_end = static_cast<std::size_t>(received);
        }
        const std::size_t count = std::min(size, m_end - m_begin);
        std::copy_n(m_buffer + m_begin, count, ptr);
        m_begin += count;
        // This counts bytes handed to the library, not bytes received, so pipelined bytes of the
        // next request do not count against this one.
        m_consumed += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, std::size_t size) override {
        if (!is_writable()) {
            return -1;
        }
        ssize_t sent = 0;
        do {
            // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE.
            // A short write returns its count.
            sent = ::send(m_socket, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            describeAddress(address, ip, port);
        }
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            describeAddress(address, ip, port);
        }
    }

    socket_t socket() const override { return m_socket; }

private:
    // Returns the sooner of the deadline and the per-read timeout. The result is negative once the
    // deadline has passed, which waitFor treats as zero.
    std::chrono::milliseconds readWait() const {
        const auto untilDeadline =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
        return std::min(untilDeadline, std::chrono::duration_cast<std::chrono::milliseconds>(
                                           m_bounds.readTimeout));
    }

    socket_t m_socket;
    // Refers to the server's bounds; the stream lives only inside process_and_close_socket.
    const BoundedHttpServer::Bounds& m_bounds;
    std::size_t m_consumed = 0;
    Clock::time_point m_deadline = Clock::now();
    bool m_overrun = false;
    char m_buffer[kReadBufferBytes];
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
};

} // namespace

BoundedHttpServer::BoundedHttpServer(Bounds bounds)
    : m_bounds(bounds) {}

BoundedHttpServer::RequestTrace& BoundedHttpServer::currentRequest() {
    // Because this is thread_local, each worker thread has its own trace, which is reset at the
    // start of each request on that thread.
    thread_local RequestTrace trace;
    return trace;
}

void BoundedHttpServer::requestStop() {
    // The flag is set before stop() so that connection loops waiting between requests see it
    // within one check interval.
    m_stopping.store(true);
    stop();
}

// Waits in slices of at most kStopCheckInterval. It returns true when the peer sends or hangs up,
// and false when the keep-alive timeout passes or a stop is requested. Example: a 5 s timeout
// means up to 50 polls of 100 ms each.
bool BoundedHttpServer::waitForNextRequest(socket_t sock) const {
    const auto deadline = Clock::now() + m_bounds.keepAliveTimeout;
    while (!m_stopping.load()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        if (waitFor(sock, POLLIN, std::min(left, kStopCheckInterval))) {
            return true;
        }
    }
    return false;
}

bool BoundedHttpServer::process_and_close_socket(socket_t sock) {
    int one = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    BoundedStream stream(sock, m_bounds);
    bool served = false;
    // A keepAliveRequests of zero serves nothing, closes the socket and returns false.
    for (std::size_t left = m_bounds.keepAliveRequests; left > 0; --left) {
        // Bytes already buffered are the start of the next pipelined request, so no wait is
        // needed.
        if (!stream.hasBufferedBytes() && !waitForNextRequest(sock)) {
            break;
        }
        stream.beginRequest();
        currentRequest() = RequestTrace{Clock::now(), {}};
        bool connectionClosed = false;
        bool readable = false; // the library reached the request's routing
        // The second argument tells the library to close after this answer, on the last allowed
        // request or when stopping. readable stays false when the library gives up before it calls
        // the callback.
        served = process_request(stream, left == 1 || m_stopping.load(), connectionClosed,
                                 [&readable](httplib::Request&) { readable = true; });
        // After a request that could not be read, or not whole, the bytes that follow cannot
        // be framed as requests: the connection ends with the answer.
        if (!served || connectionClosed || !readable || stream.overrun() ||
            currentRequest().closeAfter) {
            break;
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

} // namespace lumora
