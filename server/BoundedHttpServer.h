#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>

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

    explicit BoundedHttpServer(Bounds bounds);

    /** Stops accepting and ends idle keep-alive connections at once. */
    void requestStop();

private:
    bool process_and_close_socket(socket_t sock) override;
    bool waitForNextRequest(socket_t sock) const;

    Bounds m_bounds;
    std::atomic<bool> m_stopping{false};
};

} // namespace lumora
