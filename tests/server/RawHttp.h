#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rawhttp {

struct Answer {
    int status = 0;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    std::string header(const std::string& lowerName) const;
};

/** Where the tests' own requests come from; the server counts it as one peer. */
inline constexpr char kOwnAddress[] = "127.0.0.1";

/**
 * @short One loopback TCP connection that sends bytes as given and reads HTTP answers.
 *
 * It comes from `sourceAddress` (any address of 127.0.0.0/8), so that a test can play
 * several peers on one machine.
 */
class Connection {
public:
    explicit Connection(std::uint16_t port, const char* sourceAddress = kOwnAddress);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return m_socket >= 0; }
    bool send(std::string_view bytes);
    /** Reads one answer; empty when the peer closed first or a wait ran out. */
    std::optional<Answer> read();
    /** True when the peer closed the connection (a read returns end of stream). */
    bool peerClosed();

private:
    bool fill();
    std::optional<std::string> line();

    int m_socket = -1;
    std::string m_buffer;
};

/** Sends one request on a fresh connection and reads its answer. */
std::optional<Answer> exchange(std::uint16_t port, std::string_view request,
                               const char* sourceAddress = kOwnAddress);

std::string get(std::string_view target);
std::string post(std::string_view target, std::string_view body,
                 std::string_view extraHeaders = {});

} // namespace rawhttp
