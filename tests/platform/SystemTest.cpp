/*
 * Checks the machine id and the local address helpers. The formatting and choosing functions are
 * checked against fixed inputs, and the live ones only for their form and stability.
 */
#include "platform/LocalAddress.h"
#include "platform/ProcessorId.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <arpa/inet.h>

using namespace platform;

namespace {

bool isDottedIpv4(const QString& text) {
    in_addr address{};
    return ::inet_pton(AF_INET, text.toLatin1().constData(), &address) == 1;
}

TEST(MachineId, formats_leaf_one_edx_eax_then_leaf_three_edx_ecx) {
    struct Case {
        CpuidRegisters leaf1;
        CpuidRegisters leaf3;
        const char* expected;
    };
    // Trace of the second case: each register becomes eight upper-case hex digits. The fourth and
    // first registers of leaf one come first (00000004, 00000001), then the fourth and third of
    // leaf three (00000008, 00000007).
    const Case cases[] = {
        {{0x000306A9, 0xFFFFFFFF, 0x7FBAE3FF, 0xBFEBFBFF},
         {0, 0, 0, 0},
         "BFEBFBFF000306A90000000000000000"},
        {{0x1, 0x2, 0x3, 0x4}, {0x5, 0x6, 0x7, 0x8}, "00000004000000010000000800000007"},
        {{0xabcdef01, 0, 0, 0x12},
         {0, 0, 0xfedcba98, 0x0a0b0c0d},
         "00000012ABCDEF010A0B0C0DFEDCBA98"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatMachineId(c.leaf1, c.leaf3), QLatin1String(c.expected));
}

TEST(MachineId, is_32_upper_case_hex_digits_and_stable) {
    const QString id = machineId();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(id).hasMatch())
        << qPrintable(id);
    // A second call gives the same id.
    EXPECT_EQ(machineId(), id);
}

TEST(LocalAddress, prefers_host_address_then_interface_then_loopback) {
    struct Case {
        std::optional<QString> host;
        std::optional<QString> interfaceAddress;
        const char* expected;
    };
    const Case cases[] = {
        {QStringLiteral("192.0.2.1"), QStringLiteral("198.51.100.2"), "192.0.2.1"},
        {std::nullopt, QStringLiteral("198.51.100.2"), "198.51.100.2"},
        {std::nullopt, std::nullopt, "127.0.0.1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseLocalIpv4(c.host, c.interfaceAddress), QLatin1String(c.expected));
}

TEST(LocalAddress, resolves_numeric_names_without_lookup_and_rejects_empty_ones) {
    EXPECT_EQ(firstIpv4OfHost("192.0.2.7"), QStringLiteral("192.0.2.7"));
    // An empty name answers no address.
    EXPECT_EQ(firstIpv4OfHost(QByteArray()), std::nullopt);
}

TEST(LocalAddress, answers_a_dotted_ipv4_address) {
    EXPECT_TRUE(isDottedIpv4(localIpv4Address())) << qPrintable(localIpv4Address());
    // firstInterfaceIpv4 may find nothing. When it does find an address, that address is dotted
    // and not in 127.x.
    if (const std::optional<QString> address = firstInterfaceIpv4()) {
        EXPECT_TRUE(isDottedIpv4(*address));
        EXPECT_FALSE(address->startsWith(QStringLiteral("127.")));
    }
}

} // namespace
