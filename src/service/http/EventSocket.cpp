/*
 * Implements EventSocket over POSIX calls: a non-blocking, close-on-exec socket is connected with
 * a bounded wait, written with sendmsg() and read with recv(), and whenever the kernel would
 * block, the call parks in poll() through waitFor(). waitFor() takes its budget from the
 * ExchangeDeadline, capped by the caller's time-out. Every failure passes through fail(), which
 * stores the errno (ETIMEDOUT for an expired wait) that lastError() reports. sendAll() sets
 * m_awaitingAnswer so the first receive() after a request polls before reading, while later reads
 * try recv() first.
 */
#include "service/http/EventSocket.h"

#include "service/http/HttpConstants.h"

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

#ifdef MSG_NOSIGNAL
// With MSG_NOSIGNAL, each send suppresses SIGPIPE itself, so the socket needs no option for it.
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0; // SO_NOSIGPIPE is set on the socket instead
#endif

/// A non-blocking, close-on-exec stream socket, or -1 with errno set.
int openSocket(const ResolvedAddress& address) {
#if defined(SOCK_NONBLOCK) && defined(SOCK_CLOEXEC)
    // Both flags are set when the descriptor is created, so an exec elsewhere in the process
    // cannot inherit it between socket() and fcntl().
    return ::socket(address.family, address.type | SOCK_NONBLOCK | SOCK_CLOEXEC, address.protocol);
#else
    const int fd = ::socket(address.family, address.type, address.protocol);
    if (fd < 0)
        return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    const int fdFlags = ::fcntl(fd, F_GETFD);
    if (flags < 0 || fdFlags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 ||
        ::fcntl(fd, F_SETFD, fdFlags | FD_CLOEXEC) != 0) {
        // close() may overwrite errno, and callers read errno after a -1 return, so it is saved
        // and restored.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
#endif
}

} // namespace

EventSocket::~EventSocket() {
    close();
}

bool EventSocket::fail(int error) {
    m_lastError = error;
    return false;
}

bool EventSocket::connect(const ResolvedAddress& address, const ExchangeDeadline& deadline) {
    close();
    // Cleared so that a failure read after this call never reports the errno of an earlier
    // connection.
    m_lastError = 0;
    m_fd = openSocket(address);
    if (m_fd < 0)
        return fail(errno);
    const int on = 1;
#ifdef SO_NOSIGPIPE
    ::setsockopt(m_fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
    if (address.family == AF_INET || address.family == AF_INET6) {
        // Request and answer are small and strictly alternate: waiting for a delayed ACK
        // before the body block would only add latency.
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }

    // A non-blocking connect may finish at once; otherwise it reports EINPROGRESS, or EINTR while
    // the attempt goes on in the background, and both are waited for.
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0)
        return true;
    if (errno != EINPROGRESS && errno != EINTR) {
        const int error = errno;
        close();
        return fail(error);
    }
    int error = 0;
    socklen_t errorLength = sizeof error;
    // Writability only means the connect attempt ended; SO_ERROR says whether it succeeded, for
    // example ECONNREFUSED.
    if (!waitFor(POLLOUT, http::kConnectTimeoutMs, deadline) ||
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &errorLength) != 0 || error != 0) {
        // A non-zero SO_ERROR is the connect failure itself; otherwise the failure is the one
        // waitFor() stored.
        const int failure = error != 0 ? error : m_lastError;
        close();
        return fail(failure);
    }
    return true;
}

bool EventSocket::isStale() const {
    pollfd entry{m_fd, POLLIN, 0};
    // A zero time-out makes poll() return at once; readable data, hang-up, error or a failing
    // poll() all count as stale.
    return m_fd < 0 || ::poll(&entry, 1, 0) != 0;
}

bool EventSocket::waitFor(short events, int timeoutMs, const ExchangeDeadline& deadline) {
    using Clock = std::chrono::steady_clock;
    // For example, a 30000 ms time-out with 5000 ms left on the deadline gives 5000; once the
    // deadline has passed the budget is 0, and the first check fails with ETIMEDOUT without
    // polling.
    const int budget = deadline.waitMs(timeoutMs);
    const auto end = Clock::now() + std::chrono::milliseconds(budget);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            return fail(ETIMEDOUT);
        pollfd entry{m_fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left));
        if (ready > 0)
            return true; // readiness, hang-up or error: the next call reports which
        if (ready == 0)
            return fail(ETIMEDOUT);
        if (errno != EINTR)
            return fail(errno);
    }
}

bool EventSocket::sendAll(QByteArrayView first, QByteArrayView second, int timeoutMs,
                          const ExchangeDeadline& deadline) {
    if (m_fd < 0)
        return fail(ENOTCONN);
    iovec parts[2] = {
        {const_cast<char*>(first.data()), static_cast<size_t>(first.size())},
        {const_cast<char*>(second.data()), static_cast<size_t>(second.size())},
    };
    // An empty first part is skipped so the loop tests the second; when both are empty nothing is
    // sent and the call succeeds.
    int index = parts[0].iov_len == 0 ? 1 : 0;
    while (index < 2 && parts[index].iov_len > 0) {
        msghdr message{};
        message.msg_iov = parts + index;
        // Both parts are offered, or only the second once the first has gone out.
        message.msg_iovlen = static_cast<decltype(message.msg_iovlen)>(2 - index);
        const ssize_t sent = ::sendmsg(m_fd, &message, kSendFlags);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return fail(errno);
            if (!waitFor(POLLOUT, timeoutMs, deadline))
                return false;
            continue;
        }
        size_t done = static_cast<size_t>(sent);
        // Worked example: parts of 100 and 50 bytes with 120 sent leaves done 20 at index 1, so
        // the second part moves on by 20 and 30 bytes remain.
        while (index < 2 && done >= parts[index].iov_len) {
            done -= parts[index].iov_len;
            parts[index].iov_len = 0;
            ++index;
        }
        if (index < 2) {
            parts[index].iov_base = static_cast<char*>(parts[index].iov_base) + done;
            parts[index].iov_len -= done;
        }
    }
    // The next receive() polls before reading.
    m_awaitingAnswer = true;
    return true;
}

qsizetype EventSocket::receive(char* data, qsizetype capacity, int timeoutMs,
                               const ExchangeDeadline& deadline) {
    if (m_fd < 0) {
        fail(ENOTCONN);
        return -1;
    }
    // Right after a request the answer cannot be there yet: wait first. Later reads try
    // first, as the rest of the answer has usually arrived, and save the poll().
    if (m_awaitingAnswer) {
        m_awaitingAnswer = false;
        if (!waitFor(POLLIN, timeoutMs, deadline))
            return -1;
    }
    for (;;) {
        // A return of 0 is the peer's orderly close and reaches the caller as 0.
        const ssize_t received = ::recv(m_fd, data, static_cast<size_t>(capacity), 0);
        if (received >= 0)
            return received;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            fail(errno);
            return -1;
        }
        if (!waitFor(POLLIN, timeoutMs, deadline))
            return -1;
    }
}

void EventSocket::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    // Resetting to -1 makes a second close(), including the destructor's, do nothing.
    m_fd = -1;
}
