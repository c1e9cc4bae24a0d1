#include "WebServer.h"

#include "Limits.h"
#include "Service.h"

#include <cstdio>
#include <string>

namespace lumora {

namespace {

constexpr char kPlainText[] = "text/plain; charset=utf-8";

void logRequest(const httplib::Request& request, const httplib::Response& response) {
    // The query is left out on purpose: page addresses carry the user's credential token.
    std::string line = request.method + ' ' + request.path + ' ' + std::to_string(response.status) +
                       ' ' + std::to_string(response.body.size()) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::size_t headerBytes(const httplib::Headers& headers) {
    std::size_t total = 0;
    for (const auto& [name, value] : headers) {
        total += name.size() + value.size() + 4;
    }
    return total;
}

} // namespace

WebServer::WebServer(Service& service)
    : m_service(service) {
    configureLimits();
    addRoutes();
}

void WebServer::configureLimits() {
    m_server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    m_server.set_payload_max_length(kMaxRequestBodyBytes);
    m_server.set_read_timeout(kReadTimeoutSeconds, 0);
    m_server.set_write_timeout(kWriteTimeoutSeconds, 0);
    m_server.set_keep_alive_timeout(kKeepAliveTimeoutSeconds);
    m_server.set_keep_alive_max_count(kKeepAliveMaxRequests);
    m_server.set_tcp_nodelay(true);
    m_server.set_logger(logRequest);
    // The library bounds each header line; the count and the total are bounded here.
    m_server.set_pre_routing_handler(
        [](const httplib::Request& request, httplib::Response& response) {
            if (request.headers.size() > kMaxHeaderCount ||
                headerBytes(request.headers) > kMaxHeaderBytes) {
                response.status = 431;
                response.set_content("Request header fields too large\n", kPlainText);
                response.set_header("Connection", "close");
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    m_server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            response.status = 500;
            response.set_content("Internal server error\n", kPlainText);
        });
}

void WebServer::addRoutes() {
    m_server.Get("/Lumora/Web/versioncheck.txt",
                 [this](const httplib::Request&, httplib::Response& response) {
                     response.set_content(m_service.latestVersion(), "text/plain");
                 });
}

int WebServer::bind(const std::string& address, int port) {
    if (port == 0) {
        return m_server.bind_to_any_port(address);
    }
    return m_server.bind_to_port(address, port) ? port : -1;
}

bool WebServer::run() {
    return m_server.listen_after_bind();
}

void WebServer::stop() {
    m_server.stop();
}

} // namespace lumora
