/*
 * Client-side HTTP over loopback sockets for the tests. Connection opens a TCP socket bound to a
 * chosen 127.x source address, with 10-second send and receive timeouts. send writes every byte,
 * and read parses one answer from m_buffer, which fill tops up with recv. Bytes left in m_buffer
 * after one answer stay there for the next read, so one connection can carry several answers in a
 * row. exchange combines a fresh connection, one send and one read, while get and post only build
 * the request text.
 */
#include "RawHttp.h"

#include <arpa/inet.h>
#include <cctype>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace rawhttp {

namespace {

constexpr int kTimeoutSeconds = 10;
// fill refuses to read more once the buffer passes 64 MiB, so reading from a peer that never stops
// makes read give up instead of growing the buffer without bound.
constexpr std::size_t kMaxAnswerBytes = 64 * 1024 * 1024;

std::string lower(std::string text) {
    for (auto& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

std::string Answer::header(const std::string& lowerName) const {
    const auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

Connection::Connection(std::uint16_t port, const char* sourceAddress) {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_socket < 0) {
        return;
    }
    // With these timeouts a silent server makes recv or send fail after 10 seconds, so read
    // returns empty instead of hanging the test.
    timeval timeout{kTimeoutSeconds, 0};
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    // Binding before connect fixes the source address the server sees, which lets a test act as
    // several peers. A bad address or a failed bind leaves m_socket at -1, which isOpen reports.
    if (::inet_pton(AF_INET, sourceAddress, &source.sin_addr) != 1 ||
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
        ::close(m_socket);
        m_socket = -1;
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

Connection::~Connection() {
    if (m_socket >= 0) {
        ::close(m_socket);
    }
}

bool Connection::send(std::string_view bytes) {
    while (!bytes.empty() && m_socket >= 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into a failed call instead of a SIGPIPE. The
        // loop resends the rest after a partial write.
        const auto sent = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return bytes.empty();
}

bool Connection::fill() {
    if (m_socket < 0 || m_buffer.size() > kMaxAnswerBytes) {
        return false;
    }
    char chunk[16384];
    const auto received = ::recv(m_socket, chunk, sizeof chunk, 0);
    if (received <= 0) {
        return false;
    }
    m_buffer.append(chunk, static_cast<std::size_t>(received));
    return true;
}

// Any bytes still buffered mean the peer sent more than was read, so the answer is false.
// Otherwise one receive decides, and a receive that times out also counts as closed.
bool Connection::peerClosed() {
    if (!m_buffer.empty()) {
        return false;
    }
    return !fill() && m_buffer.empty();
}

// Returns one line without its CRLF. It returns nullopt if the stream ends or times out first. A
// bare LF is not taken as a line end.
std::optional<std::string> Connection::line() {
    for (;;) {
        const auto end = m_buffer.find("\r\n");
        if (end != std::string::npos) {
            std::string text = m_buffer.substr(0, end);
            m_buffer.erase(0, end + 2);
            return text;
        }
        if (!fill()) {
            return std::nullopt;
        }
    }
}

std::optional<Answer> Connection::read() {
    Answer answer;
    const auto status = line();
    // A status line such as "HTTP/1.1 200 OK" has its three-digit code at characters 9 to 11, so
    // it needs at least 12 characters.
    if (!status || status->size() < 12 || !status->starts_with("HTTP/1.")) {
        return std::nullopt;
    }
    answer.status = std::stoi(status->substr(9, 3));
    for (;;) {
        const auto header = line();
        if (!header) {
            return std::nullopt;
        }
        if (header->empty()) {
            break;
        }
        const auto colon = header->find(':');
        if (colon == std::string::npos) {
            return std::nullopt;
        }
        auto value = header->substr(colon + 1);
        // Leading blanks of the value are dropped. A header that repeats keeps only its last
        // value.
        value.erase(0, value.find_first_not_of(' '));
        answer.headers[lower(header->substr(0, colon))] = value;
    }
    if (lower(answer.header("transfer-encoding")) == "chunked") {
        for (;;) {
            const auto sizeLine = line();
            if (!sizeLine) {
                return std::nullopt;
            }
            // Each chunk size is hex, and the loop waits for that many bytes plus the CRLF that
            // follows. For the final "0" chunk the blank line is consumed as those two bytes, and
            // no trailers are read.
            const auto size = std::stoul(*sizeLine, nullptr, 16);
            while (m_buffer.size() < size + 2) {
                if (!fill()) {
                    return std::nullopt;
                }
            }
            answer.body += m_buffer.substr(0, size);
            m_buffer.erase(0, size + 2);
            if (size == 0) {
                return answer;
            }
        }
    }
    // Exactly Content-Length bytes become the body. Anything after them stays buffered for the
    // next read on the same connection.
    if (answer.headers.count("content-length") != 0) {
        const auto length = std::stoul(answer.header("content-length"));
        while (m_buffer.size() < length) {
            if (!fill()) {
                return std::nullopt;
            }
        }
        answer.body = m_buffer.substr(0, length);
        m_buffer.erase(0, length);
        return answer;
    }
    // With neither framing, the body is everything received until the peer closes or the wait runs
    // out.
    while (fill()) {
    }
    answer.body = std::move(m_buffer);
    m_buffer.clear();
    return answer;
}

std::optional<Answer> exchange(std::uint16_t port, std::string_view request,
                               const char* sourceAddress) {
    Connection connection(port, sourceAddress);
    if (!connection.isOpen() || !connection.send(request)) {
        return std::nullopt;
    }
    return connection.read();
}

std::string get(std::string_view target) {
    return "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

std::string post(std::string_view target, std::string_view body, std::string_view extraHeaders) {
    return "POST " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           std::string(extraHeaders) + "Content-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + std::string(body);
}

} // namespace rawhttp
