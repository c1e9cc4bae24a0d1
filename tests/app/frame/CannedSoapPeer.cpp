#include "CannedSoapPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Both the accept loop and the reads poll this often, so m_stop is seen within about 50 ms.
constexpr int kPollMs = 50;
// Only polls that find no data add to this, so 5000 ms is idle time rather than total time.
constexpr int kReadTimeoutMs = 5000;
// A request still incomplete at 1 MiB is given up and treated as empty.
constexpr size_t kMaxRequestBytes = 1 << 20;

// Reads one whole request (headers and a Content-Length body); empty on close or time-out.
std::string readRequest(int connection) {
    std::string data;
    size_t bodyStart = std::string::npos;
    size_t contentLength = 0;
    int waited = 0;
    while (data.size() < kMaxRequestBytes && waited < kReadTimeoutMs) {
        pollfd fd{connection, POLLIN, 0};
        if (poll(&fd, 1, kPollMs) <= 0) {
            waited += kPollMs;
            continue;
        }
        char buffer[4096];
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        // A closed or failed connection gives an empty request, which serve answers with nothing.
        if (n <= 0)
            return std::string();
        data.append(buffer, static_cast<size_t>(n));
        if (bodyStart == std::string::npos) {
            const size_t end = data.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            bodyStart = end + 4;
            // The header is used only if it lies before the blank line. Parsing starts right after
            // the 15 characters of "Content-Length:", so "Content-Length: 42" yields 42.
            const size_t length = data.find("Content-Length:");
            if (length != std::string::npos && length < end)
                contentLength = std::strtoul(data.c_str() + length + 15, nullptr, 10);
            // find returns npos when the text is absent, which is never below end, so a client
            // that asks for 100 Continue gets the interim reply before it sends its body.
            if (data.find("100-continue") < end) {
                static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
                send(connection, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
            }
        }
        // With the blank line at offset 100, bodyStart is 104, so a Content-Length of 42 completes
        // the request at 146 bytes.
        if (data.size() >= bodyStart + contentLength)
            return data;
    }
    return std::string();
}

// The operation is the last path segment of the SOAPAction header.
std::string operationOf(const std::string& request) {
    // For a header value like "ns/GetUserByUserName" the text between the last slash and the
    // closing quote, GetUserByUserName, is the operation. Without both marks the operation is
    // empty and is counted under "".
    const size_t header = request.find("SOAPAction:");
    if (header == std::string::npos)
        return std::string();
    const size_t lineEnd = request.find("\r\n", header);
    const std::string line = request.substr(header, lineEnd - header);
    const size_t slash = line.rfind('/');
    const size_t quote = line.rfind('"');
    if (slash == std::string::npos || quote == std::string::npos || quote < slash)
        return std::string();
    return line.substr(slash + 1, quote - slash - 1);
}

} // namespace

CannedSoapPeer::CannedSoapPeer(Script script)
    : m_script(std::move(script)) {
    // On any failure the constructor returns with no thread started and the port left as it was.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0 from the zeroed address, so bind takes a free port, which getsockname then
    // reads back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 8) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener);
        return;
    }
    m_listener = listener;
    m_port = ntohs(address.sin_port);
    // Started last, after m_listener and m_port are set, since run() polls the listener.
    m_thread = std::thread([this] { run(); });
}

CannedSoapPeer::~CannedSoapPeer() {
    // The thread is joined before the listener is closed, so run() never polls a closed
    // descriptor.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        close(m_listener);
}

QString CannedSoapPeer::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

int CannedSoapPeer::count(const std::string& operation) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_counts.find(operation);
    return found == m_counts.end() ? 0 : found->second;
}

// Wraps results in an element named after the operation plus "Response", inside a SOAP envelope
// and body.
std::string CannedSoapPeer::envelope(const std::string& operation, const std::string& results) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<soap:Body><" +
           operation + "Response xmlns=\"http://127.0.0.1/Services/LumoraServices\">" + results +
           "</" + operation + "Response></soap:Body></soap:Envelope>";
}

// Connections are served one after another, so a client that stalls holds up the next one for up
// to the read timeout.
void CannedSoapPeer::run() {
    while (!m_stop) {
        pollfd fd{m_listener, POLLIN, 0};
        if (poll(&fd, 1, kPollMs) <= 0)
            continue;
        const int connection = accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        serve(connection);
        close(connection);
    }
}

// The count is raised before the script runs, so a request is tallied even when it is answered
// with 500; an empty request is neither counted nor answered.
void CannedSoapPeer::serve(int connection) {
    const std::string request = readRequest(connection);
    if (request.empty())
        return;
    const std::string operation = operationOf(request);
    {
        std::lock_guard lock(m_mutex);
        ++m_counts[operation];
    }
    const std::string body = m_script(operation);
    const std::string status = body.empty() ? "500 Internal Server Error" : "200 OK";
    const std::string response =
        "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    // MSG_NOSIGNAL stops a peer that has already closed from raising SIGPIPE in the test process.
    send(connection, response.data(), response.size(), MSG_NOSIGNAL);
}
