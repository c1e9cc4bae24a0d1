#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string_view>

namespace lumora {

/**
 * @short cpp-httplib's server with each request bounded in bytes and in time.
 *
 * The library caps each header line but not how many lines a request sends, nor how long a
 * slow peer may take; here every request gets a byte budget and a deadline for reading it.
 */
class BoundedHttpServer : public httplib::Server {
public:
    struct Bounds {
        std::size_t requestBytes;
        std::chrono::seconds requestDeadline;
        std::chrono::seconds readTimeout;
        std::chrono::seconds writeTimeout;
        std::chrono::seconds keepAliveTimeout;
        std::size_t keepAliveRequests;
    };

    /** What the server keeps about the request it serves, for its log line and its connection. */
    struct RequestTrace {
        std::chrono::steady_clock::time_point start; // when the request's first bytes were there
        std::string_view operation; // set by a handler that names what it served; static text
        bool closeAfter = false;    // set by a handler whose answer ends the connection
    };

    explicit BoundedHttpServer(Bounds bounds);

    /**
     * The request now served on the calling thread. A connection is served on one worker
     * thread, and a request's handlers and its log line run there, one request at a time.
     */
    static RequestTrace& currentRequest();

    /** Stops accepting and ends idle keep-alive connections at once. */
    void requestStop();

private:
    bool process_and_close_socket(socket_t sock) override;
    bool waitForNextRequest(socket_t sock) const;

    Bounds m_bounds;
    std::atomic<bool> m_stopping{false};
};

} // namespace lumora
