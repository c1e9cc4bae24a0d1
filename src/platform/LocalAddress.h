#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

/// The answer when the machine has no IPv4 address at all.
inline constexpr char kLoopbackIpv4[] = "127.0.0.1";

/** @short The local IPv4 address that start-up reports to the service, as dotted text.
 *
 * The first IPv4 address of the machine's host name. When the host name has no address
 * (no network, or a name the resolver does not know), the first IPv4 address of an
 * interface that is up and not the loopback; when there is none, "127.0.0.1". The service
 * only records the text, so an honest local address is better than an empty one.
 */
QString localIpv4Address();

/// The first IPv4 address the resolver gives for the name; nothing for an empty name or a
/// name without IPv4 address.
std::optional<QString> firstIpv4OfHost(const QByteArray& hostName);

/// The first IPv4 address of an interface that is up and not the loopback.
std::optional<QString> firstInterfaceIpv4();

/// The rule of localIpv4Address for given findings.
QString chooseLocalIpv4(const std::optional<QString>& hostAddress,
                        const std::optional<QString>& interfaceAddress);

} // namespace platform
