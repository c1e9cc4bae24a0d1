#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace lumora {

class WorkerPool;
struct LoopConnection;

/** One whole request as it arrived, for a worker. */
struct RequestJob {
    std::string bytes;
    std::string peerAddress;
    int peerPort = 0;
    std::string localAddress;
    int localPort = 0;
    std::chrono::steady_clock::time_point start; // the request's first byte
    bool lastOnConnection = false;               // the answer should close the connection
};

/** The answer's bytes and whether the connection may carry another request. */
struct RequestAnswer {
    std::string bytes;
    bool keepOpen = false;
};

/**
 * @short Every connection of the server on one event-loop thread, workers for the requests.
 *
 * The loop accepts, reads each request whole into memory, writes the answers and keeps every
 * time-out; a worker only turns a whole request into its answer. An idle or slow peer thus
 * costs a small buffer and never holds a worker. Connections are capped in all and per peer
 * address (the longest idle one makes room), and the bytes held in memory have a budget.
 */
class ConnectionLoop {
public:
    using Clock = std::chrono::steady_clock;
    using Runner = std::function<RequestAnswer(const RequestJob&)>;
    /** Notes an answer the loop gave itself (status, body bytes, the request's first byte). */
    using RefusalLog = std::function<void(int, std::size_t, Clock::time_point)>;

    struct Limits {
        std::size_t headerBlockBytes;
        std::size_t bodyBytes;
        std::size_t requestBytes;
        std::chrono::seconds requestDeadline;  // a whole request from its first byte
        std::chrono::seconds readTimeout;      // silence inside a request
        std::chrono::seconds writeTimeout;     // no progress while answering
        std::chrono::seconds keepAliveTimeout; // idle between requests
        std::chrono::seconds lingerTime;       // reading what a closed request still sends
        std::size_t keepAliveRequests;
        std::size_t connections;
        std::size_t connectionsPerAddress;
        std::size_t bufferedBytes; // request and answer bytes held, all connections together
        std::size_t workers;
    };

    ConnectionLoop(Limits limits, Runner runner, RefusalLog refusalLog);
    ~ConnectionLoop();
    ConnectionLoop(const ConnectionLoop&) = delete;
    ConnectionLoop& operator=(const ConnectionLoop&) = delete;

    /** Binds and listens; port 0 picks a free port. Returns the bound port or -1. */
    int bind(const std::string& address, int port);
    /** Serves until stop(); false when there was nothing to serve on. */
    bool run();
    /** Stops accepting, ends idle connections at once and lets running requests finish. */
    void stop();

private:
    using Connection = LoopConnection;

    void accept();
    bool admit(const std::string& address);
    void handle(std::uint64_t id, std::uint32_t events);
    void readFrom(Connection& connection);
    bool frame(Connection& connection);
    void dispatch(Connection& connection, std::size_t length);
    void finished(std::uint64_t id, RequestAnswer answer);
    void writeTo(Connection& connection);
    void refuse(Connection& connection, int status);
    void linger(Connection& connection);
    void becomeIdle(Connection& connection);
    void beginRequest(Connection& connection);
    void watch(Connection& connection, std::uint32_t events);
    void account(Connection& connection);
    void close(Connection& connection);
    void sweep(Clock::time_point now);
    void drainForStop();
    void pauseListener();
    void resumeListener();

    Limits m_limits;
    Runner m_runner;
    RefusalLog m_refusalLog;
    int m_listener = -1;
    int m_epoll = -1;
    int m_wake = -1;
    std::atomic<bool> m_stopping{false};
    bool m_listenerPaused = false;
    Clock::time_point m_listenerResume;
    std::uint64_t m_nextId;
    std::size_t m_maxConnections;
    std::size_t m_buffered = 0;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> m_connections;
    std::unordered_map<std::string, std::size_t> m_perAddress;
    std::list<Connection*> m_idle; // longest idle first
    std::unique_ptr<WorkerPool> m_pool;
};

} // namespace lumora
