#pragma once

#include "service/http/ExchangeDeadline.h"
#include "service/http/HostResolver.h"

#include <QByteArrayView>

/** @short A non-blocking TCP stream socket whose every wait is bounded: connect by
 * http::kConnectTimeoutMs, each send and receive by the caller's time-out, and all of them by
 * the exchange deadline. Writing to a connection the peer has closed never raises SIGPIPE. */
class EventSocket {
public:
    EventSocket() = default;
    ~EventSocket();
    EventSocket(const EventSocket&) = delete;
    EventSocket& operator=(const EventSocket&) = delete;

    bool connect(const ResolvedAddress& address, const ExchangeDeadline& deadline);
    bool isOpen() const { return m_fd >= 0; }
    /// An idle connection that has become readable was closed or reset by the peer (or got
    /// bytes nobody asked for): it must not carry another request.
    bool isStale() const;

    /// Writes first and then second completely, in as few system calls as the kernel allows.
    bool sendAll(QByteArrayView first, QByteArrayView second, int timeoutMs,
                 const ExchangeDeadline& deadline);
    /// Bytes received (> 0), 0 when the peer has closed the connection, -1 on failure.
    qsizetype receive(char* data, qsizetype capacity, int timeoutMs,
                      const ExchangeDeadline& deadline);

    /// errno of the last failure; ETIMEDOUT when a wait ran out.
    int lastError() const { return m_lastError; }
    void close();

private:
    bool waitFor(short events, int timeoutMs, const ExchangeDeadline& deadline);
    bool fail(int error);

    int m_fd = -1;
    int m_lastError = 0;
    bool m_awaitingAnswer = false;
};
