/*
 * Turns a host and port into one TCP peer address. A literal IPv4 or IPv6 address is converted
 * directly; any other host goes to getaddrinfo(), and only its first result is kept.
 */
#include "service/http/HostResolver.h"

#include <cstring>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

namespace {

template <typename SocketAddress>
ResolvedAddress streamAddress(int family, const SocketAddress& socketAddress) {
    ResolvedAddress address;
    address.family = family;
    address.type = SOCK_STREAM;
    address.protocol = IPPROTO_TCP;
    // connect() is given the size of the concrete address structure, not of sockaddr_storage.
    address.length = sizeof socketAddress;
    std::memcpy(&address.address, &socketAddress, sizeof socketAddress);
    return address;
}

// An address written out in full needs no lookup: it is the one address getaddrinfo() would
// give for it. Other forms (short or octal IPv4, scoped IPv6) are left to getaddrinfo().
std::optional<ResolvedAddress> numericAddress(const QByteArray& host, int port) {
    // An out-of-range port yields nullopt here, and resolve() then leaves the host to
    // getaddrinfo().
    if (port < 1 || port > 65535)
        return std::nullopt;
    sockaddr_in ipv4{};
    if (::inet_pton(AF_INET, host.constData(), &ipv4.sin_addr) == 1) {
        ipv4.sin_family = AF_INET;
        // The range check above means the cast cannot truncate; htons() gives network byte order.
        ipv4.sin_port = htons(uint16_t(port));
        return streamAddress(AF_INET, ipv4);
    }
    sockaddr_in6 ipv6{};
    if (::inet_pton(AF_INET6, host.constData(), &ipv6.sin6_addr) == 1) {
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_port = htons(uint16_t(port));
        return streamAddress(AF_INET6, ipv6);
    }
    return std::nullopt;
}

} // namespace

std::optional<ResolvedAddress> HostResolver::resolve(const QByteArray& host, int port) {
    if (std::optional<ResolvedAddress> address = numericAddress(host, port))
        return address;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The service is the decimal port, so no services database is consulted.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (::getaddrinfo(host.constData(), service.constData(), &hints, &list) != 0 || !list)
        return std::nullopt;

    std::optional<ResolvedAddress> result;
    const addrinfo* first = list;
    // A result too large for sockaddr_storage yields nullopt; the list is freed either way.
    if (first->ai_addrlen <= sizeof(sockaddr_storage)) {
        ResolvedAddress address;
        address.family = first->ai_family;
        address.type = first->ai_socktype;
        address.protocol = first->ai_protocol;
        address.length = first->ai_addrlen;
        std::memcpy(&address.address, first->ai_addr, first->ai_addrlen);
        result = address;
    }
    ::freeaddrinfo(list);
    return result;
}
