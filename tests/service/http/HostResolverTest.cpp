/*
 * Compares HostResolver::resolve with getaddrinfo, asking only for numeric hosts. For each host,
 * both must agree on whether an address exists. When one does, they must also agree on family,
 * socket type, protocol, length, and the address bytes up to that length.
 */
#include "service/http/HostResolver.h"

#include <gtest/gtest.h>

#include <cstring>

#include <netdb.h>

namespace {

// What the system resolver itself gives for the host: the first address only. Only numeric
// hosts are asked for, so nothing leaves the machine.
std::optional<ResolvedAddress> systemAddress(const char* host, const char* port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV takes the port as digits without a service lookup. AF_UNSPEC lets IPv4 and
    // IPv6 hosts both resolve.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host, port, &hints, &list) != 0 || !list)
        return std::nullopt;
    ResolvedAddress address;
    address.family = list->ai_family;
    address.type = list->ai_socktype;
    address.protocol = list->ai_protocol;
    address.length = list->ai_addrlen;
    std::memcpy(&address.address, list->ai_addr, list->ai_addrlen);
    ::freeaddrinfo(list);
    return address;
}

TEST(HostResolver, resolves_numeric_hosts_as_the_system_does) {
    // Besides plain IPv4 and IPv6, the list has an IPv4-mapped address, a link-local address, and
    // the shorthand forms 127.1 and 0x7f.0.0.1. Whatever the system decides for each, the resolver
    // must decide the same.
    const char* hosts[] = {"127.0.0.1",        "10.1.2.3", "::1",       "fe80::1",
                           "::ffff:127.0.0.1", "127.1",    "0x7f.0.0.1"};
    for (const char* host : hosts) {
        const std::optional<ResolvedAddress> expected = systemAddress(host, "8080");
        const std::optional<ResolvedAddress> resolved = HostResolver::resolve(host, 8080);
        ASSERT_EQ(resolved.has_value(), expected.has_value()) << host;
        if (!expected)
            continue;
        EXPECT_EQ(resolved->family, expected->family) << host;
        EXPECT_EQ(resolved->type, expected->type) << host;
        EXPECT_EQ(resolved->protocol, expected->protocol) << host;
        ASSERT_EQ(resolved->length, expected->length) << host;
        // Only the first length bytes are compared, so any unused storage after the address does
        // not matter.
        EXPECT_EQ(std::memcmp(&resolved->address, &expected->address, expected->length), 0) << host;
    }
}

} // namespace
