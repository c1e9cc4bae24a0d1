/*
 * Fake TCP peer on a loopback port for tests of network clients, run on its own thread. In script
 * mode, steps added with accept(), expect(), send() and the like are played in order by run(), and
 * the first failing step ends the script and leaves a message in m_errors. In canned mode, set by
 * the responder constructor, one thread serves every connection: it splits each incoming byte
 * stream into HTTP requests by Content-Length, passes each request to the responder, and counts
 * answers by SOAP operation. finish() stops the thread and reports whether any error was recorded.
 */
#include "ScriptedPeer.h"

#include <cerrno>
#include <chrono>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Poll and sleep slice length. It bounds how long a stop request or a deadline can go unnoticed.
constexpr int kSliceMs = 20;

void setNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// The header block of message (without the blank line), or empty while it is incomplete.
QByteArrayView headerBlock(const QByteArray& message) {
    // Index of the blank line that ends the headers, so the block excludes the CRLF CRLF itself.
    const qsizetype end = message.indexOf("\r\n\r\n");
    return end < 0 ? QByteArrayView() : QByteArrayView(message).first(end);
}

// The trimmed value of the first header field called name, or empty. Allocates nothing, so
// the canned service stays cheap beside what benchmarks measure.
QByteArrayView headerValue(QByteArrayView header, QByteArrayView name) {
    // Lines are split on LF only. The trailing CR stays on each line and is removed by trimmed().
    while (!header.isEmpty()) {
        const qsizetype end = header.indexOf('\n');
        const QByteArrayView line = end < 0 ? header : header.first(end);
        header = end < 0 ? QByteArrayView() : header.sliced(end + 1);
        const qsizetype colon = line.indexOf(':');
        // colon > 0 skips lines with no name. The name match ignores case, as HTTP field names do.
        if (colon > 0 && line.first(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.sliced(colon + 1).trimmed();
    }
    return {};
}

// Length of the first whole request (header block and Content-Length body) in buffer, or 0
// while it is incomplete.
qsizetype completeRequest(const QByteArray& buffer) {
    const QByteArrayView header = headerBlock(buffer);
    if (header.isEmpty())
        return 0;
    // A missing or unparsable length reads as 0, and a negative one is clamped to 0.
    const qsizetype body = qMax(0LL, headerValue(header, "Content-Length").toLongLong());
    // Adds 4 for the CR LF CR LF separator. Example: a 100-byte header block with Content-Length:
    // 20 needs 124 bytes in the buffer.
    const qsizetype length = header.size() + 4 + body;
    return buffer.size() >= length ? length : 0;
}

} // namespace

ScriptedPeer::ScriptedPeer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is recorded only if bind, listen and getsockname all succeed; binding to port 0
    // lets the system pick it.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(m_listener, 8) == 0 &&
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
    // A non-blocking listener lets accept() return at once after poll() says a connection is
    // waiting.
    setNonBlocking(m_listener);
}

// Canned mode starts serving right away. The default constructor does not, so a script must be
// fully added and then start() called, because the thread walks m_steps as it plays.
ScriptedPeer::ScriptedPeer(Responder responder)
    : ScriptedPeer() {
    m_responder = std::move(responder);
    start();
}

// The thread is joined before the listener closes, so it never polls a closed descriptor.
ScriptedPeer::~ScriptedPeer() {
    finish();
    ::close(m_listener);
}

// Dereferences the parse result directly, so pathAndQuery must form a URL that ParsedUrl accepts.
ParsedUrl ScriptedPeer::url(QByteArrayView pathAndQuery) const {
    return *ParsedUrl::parse("http://127.0.0.1:" + QByteArray::number(m_port) +
                             pathAndQuery.toByteArray());
}

// Returns the peer so that steps can be chained in script order.
ScriptedPeer& ScriptedPeer::add(Kind kind, QByteArray bytes, int intervalMs) {
    m_steps.push_back({kind, std::move(bytes), intervalMs});
    return *this;
}

ScriptedPeer& ScriptedPeer::accept() {
    return add(Kind::Accept);
}
ScriptedPeer& ScriptedPeer::expect(QByteArray bytes) {
    return add(Kind::Expect, std::move(bytes));
}
ScriptedPeer& ScriptedPeer::readRequest() {
    return add(Kind::ReadRequest);
}
ScriptedPeer& ScriptedPeer::send(QByteArray bytes) {
    return add(Kind::Send, std::move(bytes));
}
ScriptedPeer& ScriptedPeer::flood(QByteArray bytes) {
    return add(Kind::Flood, std::move(bytes));
}
ScriptedPeer& ScriptedPeer::trickle(QByteArray bytes, int intervalMs) {
    return add(Kind::Trickle, std::move(bytes), intervalMs);
}
ScriptedPeer& ScriptedPeer::holdOpen() {
    return add(Kind::Hold);
}
ScriptedPeer& ScriptedPeer::expectClosed() {
    return add(Kind::ExpectClosed);
}
ScriptedPeer& ScriptedPeer::close() {
    return add(Kind::Close);
}
ScriptedPeer& ScriptedPeer::reset() {
    return add(Kind::Reset);
}

void ScriptedPeer::start() {
    m_thread = std::thread([this] { run(); });
}

// Busy-waits in 1 ms sleeps until run() has finished at least count steps, or until kStepTimeoutMs
// has passed.
bool ScriptedPeer::waitForSteps(int count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepTimeoutMs);
    while (m_stepsDone < count && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_stepsDone >= count;
}

// Sets the stop flag that pause() and the canned loop check, then joins. A second call skips the
// join and just reports errors again.
bool ScriptedPeer::finish() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    closeConnection();
    return m_errors.isEmpty();
}

// The lock pairs with the serving thread's increments in answerPending.
int ScriptedPeer::answered(const QByteArray& operation) const {
    std::lock_guard lock(m_answeredMutex);
    const auto found = m_answered.find(operation);
    return found == m_answered.end() ? 0 : found->second;
}

// Takes the text after the last slash and drops the closing quote. Example: "urn/ns/GetMessage" in
// quotes gives GetMessage. An unquoted or slash-free action gives empty.
QByteArray ScriptedPeer::soapOperation(const QByteArray& request) {
    const QByteArrayView action = headerValue(headerBlock(request), "SOAPAction");
    const qsizetype slash = action.lastIndexOf('/');
    if (slash < 0 || !action.endsWith('"'))
        return {};
    return action.sliced(slash + 1).chopped(1).toByteArray();
}

QByteArray ScriptedPeer::soapEnvelope(const QByteArray& operation, const QByteArray& results) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<soap:Body><" +
           operation + "Response xmlns=\"http://127.0.0.1/Services/LumoraServices\">" + results +
           "</" + operation + "Response></soap:Body></soap:Envelope>";
}

// Content-Length is taken from the body. With closes set, answerPending closes the connection
// after sending this response.
QByteArray ScriptedPeer::httpResponse(const QByteArray& status, const QByteArray& body,
                                      bool closes) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + (closes ? "\r\nConnection: close" : "") + "\r\n\r\n" +
           body;
}

// A responder means canned mode; the script steps are then never played.
void ScriptedPeer::run() {
    if (m_responder) {
        serveCanned();
        return;
    }
    // m_stepsDone counts only completed steps, so waitForSteps sees a failed step as never done.
    for (const Step& step : m_steps) {
        if (!play(step))
            break;
        ++m_stepsDone;
    }
}

// Always returns false, so callers can write return fail(...) to end the current step.
bool ScriptedPeer::fail(const QString& error) {
    m_errors.append(error);
    return false;
}

void ScriptedPeer::closeConnection() {
    if (m_connection >= 0)
        ::close(m_connection);
    m_connection = -1;
}

// Polls in short slices until the deadline. Any poll result counts as ready, including error and
// hang-up events.
bool ScriptedPeer::waitFor(int fd, short events, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        pollfd entry{fd, events, 0};
        if (::poll(&entry, 1, kSliceMs) > 0)
            return true;
    }
    return false;
}

// Returns false as soon as finish() has asked to stop, which lets Hold and Trickle end within one
// slice.
bool ScriptedPeer::pause(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_stop && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
    return !m_stop;
}

// Reads until m_received holds at least size bytes. Extra bytes beyond size stay buffered for the
// next step.
bool ScriptedPeer::fill(qsizetype size) {
    char chunk[65536];
    while (m_received.size() < size) {
        if (!waitFor(m_connection, POLLIN, kStepTimeoutMs))
            return fail(QStringLiteral("timed out waiting for %1 bytes, got %2")
                            .arg(size)
                            .arg(m_received.size()));
        const ssize_t got = ::recv(m_connection, chunk, sizeof chunk, 0);
        // recv returning 0 means the client closed; a client that closes before sending the
        // expected bytes is an error.
        if (got == 0)
            return fail(QStringLiteral("client closed after %1 bytes").arg(m_received.size()));
        if (got < 0 && errno != EAGAIN && errno != EINTR)
            return fail(QStringLiteral("receive failed: errno %1").arg(errno));
        if (got > 0)
            m_received.append(chunk, got);
    }
    return true;
}

// With mayBreak set, a timeout or send error ends the send quietly and records nothing, for steps
// whose client may stop reading.
bool ScriptedPeer::sendAll(int fd, QByteArrayView bytes, bool mayBreak) {
    while (!bytes.isEmpty()) {
        if (!waitFor(fd, POLLOUT, kStepTimeoutMs))
            return mayBreak || fail(QStringLiteral("timed out sending"));
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE.
        const ssize_t sent = ::send(fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (sent < 0 && errno != EAGAIN && errno != EINTR)
            return mayBreak || fail(QStringLiteral("send failed: errno %1").arg(errno));
        if (sent > 0)
            bytes = bytes.sliced(sent);
    }
    return true;
}

bool ScriptedPeer::play(const Step& step) {
    // Every step except Accept needs an open connection, including after a Close or Reset step.
    if (step.kind != Kind::Accept && m_connection < 0)
        return fail(QStringLiteral("no connection"));
    switch (step.kind) {
    case Kind::Accept:
        // Accept drops any earlier connection and its unread bytes, so each connection starts
        // empty.
        closeConnection();
        m_received.clear();
        if (!waitFor(m_listener, POLLIN, kStepTimeoutMs))
            return fail(QStringLiteral("no connection arrived"));
        m_connection = ::accept(m_listener, nullptr, nullptr);
        if (m_connection < 0)
            return fail(QStringLiteral("accept failed"));
        setNonBlocking(m_connection);
        ++m_accepted;
        return true;
    // Compares the exact next bytes and consumes them. Any mismatch fails with both texts shown.
    case Kind::Expect: {
        if (!fill(step.bytes.size()))
            return false;
        const QByteArray got = m_received.first(step.bytes.size());
        m_received.remove(0, step.bytes.size());
        if (got != step.bytes)
            return fail(QStringLiteral("expected\n%1\ngot\n%2")
                            .arg(QString::fromLatin1(step.bytes), QString::fromLatin1(got)));
        return true;
    }
    case Kind::ReadRequest: {
        // The headers may still be arriving, so the buffer grows one read at a time until the
        // blank line appears.
        qsizetype end = m_received.indexOf("\r\n\r\n");
        while (end < 0) {
            if (!fill(m_received.size() + 1))
                return false;
            end = m_received.indexOf("\r\n\r\n");
        }
        qsizetype bodyLength = 0;
        for (const QByteArray& line : m_received.first(end).split('\n')) {
            // "content-length:" is 15 characters, hence mid(15). Example: a blank line at 80 with
            // a 10-byte body needs 94 bytes before the request is stored.
            if (line.toLower().startsWith("content-length:"))
                bodyLength = line.mid(15).trimmed().toLongLong();
        }
        if (!fill(end + 4 + bodyLength))
            return false;
        m_requests.append(m_received.first(end + 4 + bodyLength));
        m_received.remove(0, end + 4 + bodyLength);
        return true;
    }
    case Kind::Send:
        return sendAll(m_connection, step.bytes, false);
    // Flood tolerates a client that stops reading or closes mid-send.
    case Kind::Flood:
        return sendAll(m_connection, step.bytes, true);
    // Sends one byte per interval. A broken send or a stop request ends the step quietly, and the
    // step still counts as done.
    case Kind::Trickle:
        for (const char byte : step.bytes) {
            if (!sendAll(m_connection, QByteArrayView(&byte, 1), true) || !pause(step.intervalMs))
                return true;
        }
        return true;
    // Keeps the connection idle for kHoldMs or until finish(), without reading.
    case Kind::Hold:
        pause(kHoldMs);
        return true;
    case Kind::ExpectClosed: {
        char byte;
        // Bytes left over from earlier steps mean the client sent more than the script expected.
        if (!m_received.isEmpty())
            return fail(
                QStringLiteral("unexpected bytes: %1").arg(QString::fromLatin1(m_received)));
        if (!waitFor(m_connection, POLLIN, kStepTimeoutMs))
            return fail(QStringLiteral("client kept the connection open"));
        // Only an orderly close counts. recv must return 0, not data and not an error.
        if (::recv(m_connection, &byte, 1, 0) != 0)
            return fail(QStringLiteral("client sent more instead of closing"));
        return true;
    }
    case Kind::Close:
        closeConnection();
        return true;
    case Kind::Reset: {
        // A zero-second linger makes close() send a reset instead of a normal close.
        const linger abort{1, 0};
        ::setsockopt(m_connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        closeConnection();
        return true;
    }
    }
    return true;
}

// One thread serves every connection, so a client may keep one open while it opens another.
void ScriptedPeer::serveCanned() {
    struct Connection {
        int fd;
        QByteArray pending;
    };
    // Each connection keeps its own buffer of request bytes that have not been answered yet.
    std::vector<Connection> connections;
    while (!m_stop) {
        std::vector<pollfd> entries;
        for (const Connection& connection : connections)
            entries.push_back({connection.fd, POLLIN, 0});
        // The listener is polled only below kMaxConnections, so further clients wait in the
        // backlog.
        if (connections.size() < size_t(kMaxConnections))
            entries.push_back({m_listener, POLLIN, 0});
        // Timeouts and poll errors both just start the next round, which rechecks m_stop.
        if (::poll(entries.data(), entries.size(), kSliceMs) <= 0)
            continue;
        // Connection entries come first in entries, so index i matches connections[i]. Going
        // backwards means an erase never shifts an entry not yet visited.
        for (size_t i = connections.size(); i-- > 0;) {
            if (entries[i].revents != 0 &&
                !answerPending(connections[i].fd, connections[i].pending)) {
                ::close(connections[i].fd);
                connections.erase(connections.begin() + qsizetype(i));
            }
        }
        // The last entry is the listener only when it was added this round, so this check guards
        // against reading a connection's entry.
        if (entries.back().fd == m_listener && (entries.back().revents & POLLIN) != 0) {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            setNonBlocking(fd);
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            connections.push_back({fd, {}});
            ++m_accepted;
        }
    }
    for (const Connection& connection : connections)
        ::close(connection.fd);
}

// Returns false when the connection should be closed: the client closed it, a send failed, a
// response asked for close, or the buffered request grew too long.
bool ScriptedPeer::answerPending(int fd, QByteArray& pending) {
    char chunk[65536];
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got == 0)
        return false;
    // A spurious wake-up or an interrupted read keeps the connection; any other error drops it.
    if (got < 0)
        return errno == EAGAIN || errno == EINTR;
    pending.append(chunk, got);
    // Answers every whole request already buffered, in order, so pipelined requests each get one
    // response.
    while (const qsizetype length = completeRequest(pending)) {
        const QByteArray request = pending.first(length);
        pending.remove(0, length);
        const QByteArray response = m_responder(request);
        {
            std::lock_guard lock(m_answeredMutex);
            ++m_answered[soapOperation(request)];
        }
        // A failed send drops the connection; the failure is also recorded in m_errors.
        if (!sendAll(fd, response, false))
            return false;
        // Honours a Connection: close header in the responder's answer, such as one built by
        // httpResponse with closes set.
        if (headerValue(headerBlock(response), "Connection")
                .compare("close", Qt::CaseInsensitive) == 0)
            return false;
    }
    // Checked only after every whole request has been answered, so only a single incomplete
    // request can exceed the limit.
    if (pending.size() > kMaxRequestBytes)
        return fail(QStringLiteral("request longer than %1 bytes").arg(kMaxRequestBytes));
    return true;
}
