/*
 * Runs one thread that accepts TCP connections with epoll, gathers each HTTP request with
 * RequestFraming, hands whole requests to a WorkerPool, and writes the answers back. Workers queue
 * their answers and write to an eventfd; the loop reads it and calls finished for each answer. A
 * connection's phase decides which epoll events it watches and which time-out sweep applies.
 * m_buffered counts the bytes held by all connections, and admit keeps the per-address and total
 * caps by closing idle connections. bind comes before run; stop sets an atomic flag and writes the
 * eventfd so that run returns.
 */
#include "ConnectionLoop.h"

#include "RequestFraming.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace lumora {

namespace {

using Clock = ConnectionLoop::Clock;

// These ids are stored in epoll's data field. The listener and the eventfd take 0 and 1, and
// connections start at 2, so handle can tell the three kinds apart.
constexpr std::uint64_t kListenerId = 0;
constexpr std::uint64_t kWakeId = 1;
constexpr std::uint64_t kFirstConnectionId = 2;
constexpr int kMaxEvents = 256;
// How often time-outs are looked at; every wait of the loop is at most this long.
constexpr std::chrono::milliseconds kSweepInterval(100);
// What happens while the descriptor table is full: the listener rests this long.
constexpr std::chrono::milliseconds kListenerRest(100);
// Each read buffer sits on the stack, so one turn holds at most 4 × 16 KiB = 64 KiB per socket.
constexpr std::size_t kReadChunkBytes = 16 * 1024;
// Reads and accepts per turn of one socket, so that one busy peer cannot starve the rest.
constexpr int kReadsPerTurn = 4;
constexpr int kAcceptsPerTurn = 64;
// Descriptors kept free for the database, the log and the loop itself.
constexpr rlim_t kReservedDescriptors = 64;
// Running requests get this long to be answered when the server stops.
constexpr std::chrono::seconds kStopGrace(3);
// The interim answer a client waits for after sending "Expect: 100-continue".
constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";

// For families other than IPv4 and IPv6, ip becomes empty and port is left as it was.
void describeAddress(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// Any status not listed, in practice 503, gets "Service Unavailable".
const char* reasonPhrase(int status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Service Unavailable";
    }
}

// The loop's own answers, for requests that never reach a worker.
std::string refusalBody(int status) {
    switch (status) {
    case 400:
        return "Bad request\n";
    case 408:
        return "Request timeout\n";
    case 413:
        return "Request body too large\n";
    case 431:
        return "Request header fields too large\n";
    default:
        return "The server is busy\n";
    }
}

} // namespace

// One accepted socket and everything the loop knows about it. Only the loop thread touches it;
// workers see only the id.
struct LoopConnection {
    enum class Phase {
        Idle,      // between requests
        Reading,   // part of a request is here
        Running,   // a worker has the request
        Answering, // the answer is being written
        Closing,   // answered for the last time; reading what the peer still sends
    };

    LoopConnection(std::uint64_t id, int fd, RequestFraming::Limits limits)
        : id(id)
        , fd(fd)
        , framing(limits) {}

    std::uint64_t id;
    int fd;
    std::string address;
    int port = 0;
    std::string localAddress;
    int localPort = 0;
    Phase phase = Phase::Idle;
    std::string input;
    std::string output;
    // Offset into output of the bytes already handed to send.
    std::size_t sent = 0;
    std::size_t runningBytes = 0; // the request a worker holds
    std::size_t accounted = 0;    // what this connection adds to the loop's budget
    RequestFraming framing;
    Clock::time_point since;        // when the phase (or the request) began
    Clock::time_point lastProgress; // the last byte read in a request, or written in an answer
    // Answers sent so far, compared with keepAliveRequests to mark the last request.
    std::size_t served = 0;
    bool closeAfterAnswer = false;
    // Makes sure "100 Continue" goes out at most once per request; dispatch clears it.
    bool continueSent = false;
    // Position in m_idle, so leaving the idle list takes constant time. idleEntry is valid only
    // while idleListed is true.
    bool idleListed = false;
    std::list<LoopConnection*>::iterator idleEntry;
    // The epoll mask last set, so watch can skip an epoll_ctl call that would change nothing.
    std::uint32_t watched = 0;
};

/** Threads that turn whole requests into answers and wake the loop for each one. */
class WorkerPool {
public:
    // Threads start at once and wait on m_ready. The eventfd belongs to the loop and is not closed
    // here.
    WorkerPool(std::size_t threads, ConnectionLoop::Runner runner, int wake)
        : m_runner(std::move(runner))
        , m_wake(wake) {
        for (std::size_t i = 0; i < threads; ++i) {
            m_threads.emplace_back([this] { work(); });
        }
    }

    // Jobs still queued are dropped without running. A job already running finishes first, because
    // join waits for it.
    ~WorkerPool() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_jobs.clear();
        }
        m_ready.notify_all();
        for (auto& thread : m_threads) {
            thread.join();
        }
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void submit(std::uint64_t id, RequestJob job) {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.emplace_back(id, std::move(job));
        }
        m_ready.notify_one();
    }

    // Swaps out every finished answer under the lock, so one eventfd wake-up delivers all answers
    // gathered so far.
    std::vector<std::pair<std::uint64_t, RequestAnswer>> takeFinished() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_finished, {});
    }

private:
    void work() {
        for (;;) {
            std::pair<std::uint64_t, RequestJob> job;
            {
                std::unique_lock lock(m_mutex);
                // m_stopping is checked before the queue, so once stopping no queued job is taken,
                // even if jobs remain.
                m_ready.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_stopping) {
                    return;
                }
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            RequestAnswer answer;
            try {
                answer = m_runner(job.second);
            } catch (const std::exception&) {
                // An empty answer makes finished close the connection.
                answer = {}; // nothing sensible can be sent; the connection ends
            }
            {
                std::lock_guard lock(m_mutex);
                m_finished.emplace_back(job.first, std::move(answer));
            }
            const std::uint64_t one = 1;
            // Adds 1 to the eventfd counter. The loop's single read resets the whole counter, so
            // several answers can share one wake-up.
            [[maybe_unused]] const auto written = ::write(m_wake, &one, sizeof one);
        }
    }

    ConnectionLoop::Runner m_runner;
    int m_wake;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::pair<std::uint64_t, RequestJob>> m_jobs;
    std::vector<std::pair<std::uint64_t, RequestAnswer>> m_finished;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

// If eventfd fails, m_wake stays negative and run returns false. m_maxConnections starts at the
// configured cap and may be lowered in run.
ConnectionLoop::ConnectionLoop(Limits limits, Runner runner, RefusalLog refusalLog)
    : m_limits(limits)
    , m_runner(std::move(runner))
    , m_refusalLog(std::move(refusalLog))
    , m_nextId(kFirstConnectionId)
    , m_maxConnections(limits.connections) {
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

ConnectionLoop::~ConnectionLoop() {
    // Workers are joined before any descriptor is closed, because a running worker still writes to
    // m_wake.
    m_pool.reset();
    for (auto& [id, connection] : m_connections) {
        ::close(connection->fd);
    }
    for (const int fd : {m_listener, m_epoll, m_wake}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

// Tries each address getaddrinfo returns until one binds and listens. Returns the port actually
// bound, so port 0 reports the kernel's choice, and returns -1 on failure.
int ConnectionLoop::bind(const std::string& address, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0) {
        return -1;
    }
    for (addrinfo* entry = found; entry != nullptr && m_listener < 0; entry = entry->ai_next) {
        const int fd = ::socket(entry->ai_family, entry->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                entry->ai_protocol);
        if (fd < 0) {
            continue;
        }
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, entry->ai_addr, entry->ai_addrlen) != 0 || ::listen(fd, SOMAXCONN) != 0) {
            ::close(fd);
            continue;
        }
        m_listener = fd;
    }
    ::freeaddrinfo(found);
    if (m_listener < 0) {
        return -1;
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&bound), &length);
    std::string ip;
    int boundPort = -1;
    describeAddress(bound, ip, boundPort);
    return boundPort;
}

void ConnectionLoop::stop() {
    m_stopping.store(true);
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_wake, &one, sizeof one);
}

bool ConnectionLoop::run() {
    if (m_listener < 0 || m_wake < 0) {
        return false;
    }
    // Every connection is a descriptor: take what the system allows, and no more connections.
    rlimit files{};
    // Example: 10000 connections with 64 reserved asks for 10064 descriptors. Under a hard limit
    // of 4096 the soft limit becomes 4096, usable is 4032, and the cap drops to 4032. A soft limit
    // of 128 or less leaves 64 usable.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
        const rlim_t wanted = static_cast<rlim_t>(m_limits.connections) + kReservedDescriptors;
        if (files.rlim_cur < wanted) {
            files.rlim_cur = std::min(wanted, files.rlim_max);
            ::setrlimit(RLIMIT_NOFILE, &files);
            ::getrlimit(RLIMIT_NOFILE, &files);
        }
        const rlim_t usable = files.rlim_cur > kReservedDescriptors * 2
                                  ? files.rlim_cur - kReservedDescriptors
                                  : kReservedDescriptors;
        m_maxConnections = std::min<std::size_t>(m_limits.connections, usable);
    }
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0) {
        return false;
    }
    epoll_event listenerEvent{EPOLLIN, {.u64 = kListenerId}};
    epoll_event wakeEvent{EPOLLIN, {.u64 = kWakeId}};
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listener, &listenerEvent) != 0 ||
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &wakeEvent) != 0) {
        return false;
    }
    // The pool starts only after epoll is ready, so a failed setup starts no threads.
    m_pool = std::make_unique<WorkerPool>(m_limits.workers, m_runner, m_wake);

    epoll_event events[kMaxEvents];
    auto nextSweep = Clock::now() + kSweepInterval;
    while (!m_stopping.load()) {
        // The time-out makes sure the sweep runs about every 100 ms even when no socket is active.
        const int count =
            ::epoll_wait(m_epoll, events, kMaxEvents, static_cast<int>(kSweepInterval.count()));
        // EINTR only repeats the wait. Any other error leaves the loop, and the connections are
        // still drained.
        if (count < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < count; ++i) {
            handle(events[i].data.u64, events[i].events);
        }
        const auto now = Clock::now();
        if (now >= nextSweep) {
            sweep(now);
            nextSweep = now + kSweepInterval;
        }
    }
    drainForStop();
    return true;
}

void ConnectionLoop::handle(std::uint64_t id, std::uint32_t events) {
    if (id == kListenerId) {
        accept();
        return;
    }
    if (id == kWakeId) {
        // Reading resets the counter. Without this read the level-triggered eventfd would wake the
        // loop again at once.
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(m_wake, &count, sizeof count);
        for (auto& [finishedId, answer] : m_pool->takeFinished()) {
            finished(finishedId, std::move(answer));
        }
        return;
    }
    const auto it = m_connections.find(id);
    // The connection may have been closed earlier in the same batch of events.
    if (it == m_connections.end()) {
        return;
    }
    Connection& connection = *it->second;
    if ((events & EPOLLERR) != 0) {
        close(connection);
        return;
    }
    switch (connection.phase) {
    case Connection::Phase::Idle:
    case Connection::Phase::Reading:
    case Connection::Phase::Closing:
        if ((events & (EPOLLIN | EPOLLHUP)) != 0) {
            readFrom(connection);
        }
        break;
    case Connection::Phase::Answering:
        if ((events & EPOLLHUP) != 0) {
            close(connection);
        } else if ((events & EPOLLOUT) != 0) {
            writeTo(connection);
        }
        break;
    // The mask is 0 while a worker runs, but epoll still reports hang-up and error events.
    case Connection::Phase::Running:
        // The peer is gone; the worker's answer will find nobody.
        if ((events & EPOLLHUP) != 0) {
            close(connection);
        }
        break;
    }
}

void ConnectionLoop::accept() {
    // With a level-triggered listener, running out of descriptors would wake the loop over and
    // over, so the listener is paused instead. EAGAIN simply ends the turn.
    for (int i = 0; i < kAcceptsPerTurn; ++i) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(m_listener, reinterpret_cast<sockaddr*>(&peer), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                pauseListener();
            }
            return;
        }
        auto connection = std::make_unique<Connection>(
            m_nextId++, fd,
            RequestFraming::Limits{m_limits.headerBlockBytes, m_limits.bodyBytes,
                                   m_limits.requestBytes});
        describeAddress(peer, connection->address, connection->port);
        // admit may close idle connections to make room. While stopping, every new connection is
        // refused.
        if (m_stopping.load() || !admit(connection->address)) {
            ::close(fd);
            continue;
        }
        sockaddr_storage local{};
        length = sizeof local;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
            describeAddress(local, connection->localAddress, connection->localPort);
        }
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        epoll_event event{EPOLLIN, {.u64 = connection->id}};
        if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
            ::close(fd);
            continue;
        }
        connection->watched = EPOLLIN;
        // Counted only once the connection is fully set up, so close can undo it exactly.
        ++m_perAddress[connection->address];
        Connection& added = *connection;
        m_connections.emplace(added.id, std::move(connection));
        becomeIdle(added);
    }
}

// Room for one more connection from this address: past a cap, the longest idle connection
// (of that address, or of anybody) makes room; a cap full of busy connections refuses.
bool ConnectionLoop::admit(const std::string& address) {
    // m_idle is oldest first because becomeIdle appends. Example: with a cap of 4 per address, a
    // fifth connection from an address closes that address's longest-idle connection. If all 4 are
    // busy, it is refused. Once both caps are full, up to two idle connections can close for one
    // new one.
    const auto counted = m_perAddress.find(address);
    if (counted != m_perAddress.end() && counted->second >= m_limits.connectionsPerAddress) {
        const auto oldest = std::find_if(m_idle.begin(), m_idle.end(), [&](Connection* idle) {
            return idle->address == address;
        });
        if (oldest == m_idle.end()) {
            return false;
        }
        close(**oldest);
    }
    if (m_connections.size() >= m_maxConnections) {
        if (m_idle.empty()) {
            return false;
        }
        close(*m_idle.front());
    }
    return true;
}

void ConnectionLoop::readFrom(Connection& connection) {
    char chunk[kReadChunkBytes];
    for (int i = 0; i < kReadsPerTurn; ++i) {
        // At most four reads per turn. Level-triggered epoll reports the socket again if bytes
        // remain.
        const ssize_t received = ::recv(connection.fd, chunk, sizeof chunk, 0);
        if (received < 0 && errno == EINTR) {
            continue;
        }
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        if (received <= 0) {
            // The peer is done (or broken); a request it left unfinished is dropped.
            close(connection);
            return;
        }
        // While lingering, bytes are read only to be dropped.
        if (connection.phase == Connection::Phase::Closing) {
            continue;
        }
        if (connection.phase == Connection::Phase::Idle) {
            beginRequest(connection);
        }
        const auto count = static_cast<std::size_t>(received);
        // The shared budget is checked before the bytes are kept. Going past it answers 503 and
        // drops the request.
        if (m_buffered + count > m_limits.bufferedBytes) {
            refuse(connection, 503);
            return;
        }
        connection.input.append(chunk, count);
        connection.lastProgress = Clock::now();
        account(connection);
        // After a whole request or a refusal, the phase no longer reads, and later bytes wait in
        // the socket.
        if (frame(connection)) {
            return;
        }
    }
}

// Looks whether the request is whole; true when it was handed on or refused.
bool ConnectionLoop::frame(Connection& connection) {
    const auto result = connection.framing.scan(connection.input);
    switch (result.outcome) {
    case RequestFraming::Outcome::NeedMore:
        if (connection.framing.expectsContinue() && !connection.continueSent) {
            // The peer waits for this before it sends the body; the socket has just been
            // drained of the last answer, so these few bytes go at once.
            connection.continueSent = true;
            // sizeof counts the terminating zero, so 25 bytes are sent. A partial send counts as
            // failure.
            const auto length = sizeof kContinue - 1;
            if (::send(connection.fd, kContinue, length, MSG_NOSIGNAL) !=
                static_cast<ssize_t>(length)) {
                close(connection);
                return true;
            }
        }
        return false;
    case RequestFraming::Outcome::Refused:
        refuse(connection, result.status);
        return true;
    case RequestFraming::Outcome::Complete:
        dispatch(connection, result.length);
        return true;
    }
    // Reached only if the outcome holds a value outside the enum.
    return false;
}

// Bytes after length stay in input as the start of a pipelined request. The mask is set to 0, so
// no more is read until the answer has been written.
void ConnectionLoop::dispatch(Connection& connection, std::size_t length) {
    // The request is in memory already; its answer must fit the budget as well.
    if (m_buffered >= m_limits.bufferedBytes) {
        refuse(connection, 503);
        return;
    }
    RequestJob job;
    job.bytes = connection.input.substr(0, length);
    connection.input.erase(0, length);
    job.peerAddress = connection.address;
    job.peerPort = connection.port;
    job.localAddress = connection.localAddress;
    job.localPort = connection.localPort;
    job.start = connection.since;
    // Example: with keepAliveRequests 100, the request after 99 answers gives 99 + 1 >= 100, so
    // the connection closes after this answer.
    job.lastOnConnection = connection.served + 1 >= m_limits.keepAliveRequests || m_stopping.load();
    connection.closeAfterAnswer = job.lastOnConnection;
    connection.runningBytes = job.bytes.size();
    connection.phase = Connection::Phase::Running;
    connection.framing.reset();
    connection.continueSent = false;
    watch(connection, 0);
    // input has shrunk by length and runningBytes grew by the same amount, so the budget stays the
    // same while the worker holds the request.
    account(connection);
    m_pool->submit(connection.id, std::move(job));
}

void ConnectionLoop::finished(std::uint64_t id, RequestAnswer answer) {
    const auto it = m_connections.find(id);
    // The peer may have hung up while the worker ran, and then the answer is dropped.
    if (it == m_connections.end()) {
        return;
    }
    Connection& connection = *it->second;
    connection.runningBytes = 0;
    if (answer.bytes.empty()) {
        close(connection);
        return;
    }
    ++connection.served;
    connection.output = std::move(answer.bytes);
    connection.sent = 0;
    // Any one of the three reasons, already marked or new, ends the connection after this answer.
    connection.closeAfterAnswer =
        connection.closeAfterAnswer || !answer.keepOpen || m_stopping.load();
    connection.phase = Connection::Phase::Answering;
    connection.lastProgress = Clock::now();
    account(connection);
    writeTo(connection);
}

// Sends until done or until the socket is full. On EAGAIN it watches only EPOLLOUT, so no reading
// happens while an answer is pending. A send that returns 0 or fails closes the connection.
void ConnectionLoop::writeTo(Connection& connection) {
    while (connection.sent < connection.output.size()) {
        const ssize_t sent = ::send(connection.fd, connection.output.data() + connection.sent,
                                    connection.output.size() - connection.sent, MSG_NOSIGNAL);
        if (sent > 0) {
            connection.sent += static_cast<std::size_t>(sent);
            connection.lastProgress = Clock::now();
            continue;
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            watch(connection, EPOLLOUT);
            return;
        }
        close(connection);
        return;
    }
    // Swapping with an empty string frees the answer's memory, which clear would keep.
    std::string().swap(connection.output);
    connection.sent = 0;
    account(connection);
    if (connection.closeAfterAnswer) {
        linger(connection);
        return;
    }
    becomeIdle(connection);
    // A request sent right behind the last one is already here.
    if (!connection.input.empty()) {
        beginRequest(connection);
        frame(connection);
    }
}

// Example: 408 has the 16-byte body "Request timeout\n", so Content-Length is 16. Input is
// discarded and closeAfterAnswer sends the connection to linger once the refusal is written.
void ConnectionLoop::refuse(Connection& connection, int status) {
    const std::string body = refusalBody(status);
    if (m_refusalLog) {
        m_refusalLog(status, body.size(), connection.since);
    }
    connection.output = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
                        "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    connection.sent = 0;
    std::string().swap(connection.input);
    connection.closeAfterAnswer = true;
    connection.phase = Connection::Phase::Answering;
    connection.lastProgress = Clock::now();
    account(connection);
    writeTo(connection);
}

// After the last answer the connection is closed for writing and whatever the peer still
// sends is read and dropped for a while, so that closing with unread bytes does not reset
// the connection before the peer has read the answer.
void ConnectionLoop::linger(Connection& connection) {
    ::shutdown(connection.fd, SHUT_WR);
    std::string().swap(connection.input);
    account(connection);
    connection.phase = Connection::Phase::Closing;
    connection.since = Clock::now();
    watch(connection, EPOLLIN);
}

// Appending keeps m_idle oldest first, which admit relies on. Memory is freed only when input is
// empty, so pipelined bytes survive.
void ConnectionLoop::becomeIdle(Connection& connection) {
    connection.phase = Connection::Phase::Idle;
    connection.since = Clock::now();
    if (connection.input.empty()) {
        std::string().swap(connection.input);
    }
    m_idle.push_back(&connection);
    connection.idleEntry = std::prev(m_idle.end());
    connection.idleListed = true;
    watch(connection, EPOLLIN);
}

void ConnectionLoop::beginRequest(Connection& connection) {
    if (connection.idleListed) {
        m_idle.erase(connection.idleEntry);
        connection.idleListed = false;
    }
    connection.phase = Connection::Phase::Reading;
    connection.since = Clock::now();
    connection.lastProgress = connection.since;
}

// A mask of 0 keeps the socket registered but quiet, apart from hang-ups and errors.
void ConnectionLoop::watch(Connection& connection, std::uint32_t events) {
    if (connection.watched == events) {
        return;
    }
    epoll_event event{events, {.u64 = connection.id}};
    ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, connection.fd, &event);
    connection.watched = events;
}

// Example: accounted 100 and now 300 raises m_buffered by 200. It must run after every change to
// input, output or runningBytes, or close would subtract the wrong amount.
void ConnectionLoop::account(Connection& connection) {
    const std::size_t now =
        connection.input.size() + connection.output.size() + connection.runningBytes;
    m_buffered = m_buffered - connection.accounted + now;
    connection.accounted = now;
}

void ConnectionLoop::close(Connection& connection) {
    if (connection.idleListed) {
        m_idle.erase(connection.idleEntry);
    }
    m_buffered -= connection.accounted;
    const auto counted = m_perAddress.find(connection.address);
    if (counted != m_perAddress.end() && --counted->second == 0) {
        m_perAddress.erase(counted);
    }
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection.fd, nullptr);
    ::close(connection.fd);
    // Erasing destroys the connection object, so callers must not touch the reference afterwards,
    // which is why each of them returns at once.
    m_connections.erase(connection.id);
}

void ConnectionLoop::sweep(Clock::time_point now) {
    if (m_listenerPaused && now >= m_listenerResume) {
        resumeListener();
    }
    // Ids are collected first, because refuse and close erase entries from m_connections and would
    // break this walk.
    std::vector<std::pair<std::uint64_t, bool>> expired; // id, and whether to answer 408
    for (const auto& [id, connection] : m_connections) {
        switch (connection->phase) {
        case Connection::Phase::Idle:
            if (now - connection->since >= m_limits.keepAliveTimeout) {
                expired.emplace_back(id, false);
            }
            break;
        case Connection::Phase::Reading:
            if (now - connection->lastProgress >= m_limits.readTimeout ||
                now - connection->since >= m_limits.requestDeadline) {
                // Only a request still arriving gets a 408 answer. The other phases close
                // silently, and a Running request has no time limit here.
                expired.emplace_back(id, true);
            }
            break;
        case Connection::Phase::Answering:
            if (now - connection->lastProgress >= m_limits.writeTimeout) {
                expired.emplace_back(id, false);
            }
            break;
        case Connection::Phase::Closing:
            if (now - connection->since >= m_limits.lingerTime) {
                expired.emplace_back(id, false);
            }
            break;
        case Connection::Phase::Running:
            break;
        }
    }
    for (const auto& [id, answer] : expired) {
        Connection& connection = *m_connections.at(id);
        if (answer) {
            refuse(connection, 408);
        } else {
            close(connection);
        }
    }
}

// Leaving the epoll set stops the repeated wake-ups. sweep puts the listener back once
// kListenerRest has passed.
void ConnectionLoop::pauseListener() {
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_listener, nullptr);
    m_listenerPaused = true;
    m_listenerResume = Clock::now() + kListenerRest;
}

void ConnectionLoop::resumeListener() {
    epoll_event event{EPOLLIN, {.u64 = kListenerId}};
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_listener, &event);
    m_listenerPaused = false;
}

// Nothing new is accepted or read; requests already with a worker are answered (their
// connections close after the answer), within a grace period.
void ConnectionLoop::drainForStop() {
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_listener, nullptr);
    ::close(m_listener);
    m_listener = -1;
    // Each pass closes every connection that is not Running or Answering, including those that
    // have just answered and gone to Closing. So no new request gets dispatched, and the loop ends
    // when nothing is busy.
    const auto waitingFor = [this] {
        std::vector<std::uint64_t> busy;
        std::vector<std::uint64_t> done;
        for (const auto& [id, connection] : m_connections) {
            const bool busyNow = connection->phase == Connection::Phase::Running ||
                                 connection->phase == Connection::Phase::Answering;
            (busyNow ? busy : done).push_back(id);
        }
        for (const auto id : done) {
            close(*m_connections.at(id));
        }
        return !busy.empty();
    };
    const auto deadline = Clock::now() + kStopGrace;
    epoll_event events[kMaxEvents];
    // Handling events here delivers workers' answers and writes them out until the grace period
    // ends.
    while (waitingFor() && Clock::now() < deadline) {
        const int count =
            ::epoll_wait(m_epoll, events, kMaxEvents, static_cast<int>(kSweepInterval.count()));
        for (int i = 0; i < count; ++i) {
            handle(events[i].data.u64, events[i].events);
        }
    }
    // Whatever is still busy after the deadline is closed. Resetting the pool then joins the
    // workers, and their answers are dropped.
    while (!m_connections.empty()) {
        close(*m_connections.begin()->second);
    }
    m_pool.reset();
}

} // namespace lumora
