#pragma once

#include "EventHttpServer.h"

#include <atomic>
#include <string>

namespace lumora {

class Service;

/** @short The HTTP side of the server: limits, request log and the routes. */
class WebServer {
public:
    explicit WebServer(Service& service);
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    /** Binds the address; port 0 picks a free port. Returns the bound port or -1. */
    int bind(const std::string& address, int port);
    /** Serves until stop() is called; false when the server could not run. */
    bool run();
    void stop();

private:
    void configureLimits();
    void addRoutes();

    Service& m_service;
    EventHttpServer m_server;
};

} // namespace lumora
