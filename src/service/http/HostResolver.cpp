#include "service/http/HostResolver.h"

#include <cstring>

#include <netdb.h>

std::optional<ResolvedAddress> HostResolver::resolve(const QByteArray& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (::getaddrinfo(host.constData(), service.constData(), &hints, &list) != 0 || !list)
        return std::nullopt;

    std::optional<ResolvedAddress> result;
    const addrinfo* first = list;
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
