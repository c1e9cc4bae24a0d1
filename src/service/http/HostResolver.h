#pragma once

#include <QByteArray>

#include <optional>

#include <sys/socket.h>

/** @short One resolved peer address, ready for socket() and connect(). */
struct ResolvedAddress {
    int family = AF_UNSPEC;
    int type = SOCK_STREAM;
    int protocol = 0;
    sockaddr_storage address{};
    socklen_t length = 0;
};

/** @short Host name resolution for the transport: any address family, stream sockets, and
 * only the first address the system returns. */
class HostResolver {
public:
    static std::optional<ResolvedAddress> resolve(const QByteArray& host, int port);
};
