#pragma once

#include "ConnectionLoop.h"

#include <httplib.h>

#include <chrono>
#include <string>
#include <string_view>

namespace lumora {

/**
 * @short cpp-httplib's request handling and routes on our own connection loop.
 *
 * The library parses each request, routes it and writes its answer, but never touches a
 * socket: the ConnectionLoop hands it a request that is already whole in memory and sends
 * the answer it wrote, so idle and slow peers never hold one of the workers.
 */
class EventHttpServer : public httplib::Server {
public:
    using Clock = std::chrono::steady_clock;

    /** What the server keeps about the request it serves, for its log line and its connection. */
    struct RequestTrace {
        Clock::time_point start;    // when the request's first bytes were there
        std::string_view operation; // set by a handler that names what it served; static text
        bool closeAfter = false;    // set by a handler whose answer ends the connection
    };

    /** Called for answers the loop gives without the library (status, body bytes). */
    using RefusalLogger = std::function<void(int, std::size_t)>;

    EventHttpServer(ConnectionLoop::Limits limits, RefusalLogger refusalLogger);

    /**
     * The request now served on the calling thread. A request's handlers and its log line run
     * on one thread, one request at a time.
     */
    static RequestTrace& currentRequest();

    /** Binds the address; port 0 picks a free port. Returns the bound port or -1. */
    int bindAddress(const std::string& address, int port);
    /** Serves until requestStop(); false when the server could not run. */
    bool serve();
    /** Stops accepting and ends idle keep-alive connections at once. */
    void requestStop();

private:
    RequestAnswer answer(const RequestJob& job);

    RefusalLogger m_refusalLogger;
    ConnectionLoop m_loop;
};

} // namespace lumora
