/*
 * Finds the machine's IPv4 address as dotted text. localIpv4Address first resolves the host name
 * through getaddrinfo, limited to IPv4, and takes the first entry that formats. Only when that
 * gives nothing does it walk getifaddrs for the first interface that is up and not the loopback.
 * chooseLocalIpv4 then falls back to the loopback text. Both searches stop at their first success
 * and hand the system's list back to the matching free call.
 */
#include "platform/LocalAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// The buffer the host name is read into, as start-up always did.
constexpr int kHostNameBufferSize = 256;

// INET_ADDRSTRLEN fits the longest dotted form, 15 characters plus the terminator. On failure the
// result is a null QString, which both callers test with isEmpty and skip.
QString dottedText(const in_addr& address) {
    char text[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &address, text, sizeof text))
        return QString();
    return QString::fromLatin1(text);
}

} // namespace

std::optional<QString> firstIpv4OfHost(const QByteArray& hostName) {
    if (hostName.isEmpty())
        return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // On failure or an empty list nothing was allocated, so there is nothing to free before
    // returning.
    if (::getaddrinfo(hostName.constData(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    std::optional<QString> address;
    // The loop ends as soon as address is set, so the resolver's order decides which address wins.
    for (const addrinfo* entry = found; entry && !address; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr) {
            const QString text =
                dottedText(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr);
            if (!text.isEmpty())
                address = text;
        }
    }
    ::freeaddrinfo(found);
    return address;
}

std::optional<QString> firstInterfaceIpv4() {
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return std::nullopt;
    std::optional<QString> address;
    // As above, the first usable interface in the system's list wins.
    for (const ifaddrs* entry = interfaces; entry && !address; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        // Loopback interfaces are skipped here, so the loopback text can only come from
        // chooseLocalIpv4's fallback.
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const QString text =
            dottedText(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr);
        if (!text.isEmpty())
            address = text;
    }
    ::freeifaddrs(interfaces);
    return address;
}

QString chooseLocalIpv4(const std::optional<QString>& hostAddress,
                        const std::optional<QString>& interfaceAddress) {
    if (hostAddress)
        return *hostAddress;
    if (interfaceAddress)
        return *interfaceAddress;
    return QString::fromLatin1(kLoopbackIpv4);
}

QString localIpv4Address() {
    char name[kHostNameBufferSize] = {};
    std::optional<QString> hostAddress;
    // Passing one byte less than the zeroed buffer keeps its last byte zero, so even a truncated
    // name stays terminated.
    if (::gethostname(name, sizeof name - 1) == 0)
        hostAddress = firstIpv4OfHost(QByteArray(name));
    if (hostAddress)
        return *hostAddress;
    // A host address has already been returned, so only the interface and loopback branches of the
    // rule remain. Interfaces are read only when the host name gave nothing.
    return chooseLocalIpv4(std::nullopt, firstInterfaceIpv4());
}

} // namespace platform
