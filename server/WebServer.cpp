/*
 * Connects the service to the HTTP server. It builds the connection limits from the Limits.h
 * constants, writes one stderr line per request, rejects oversized header sets before routing,
 * routes the SOAP endpoint, the version text, the pages and the static files to Service or Pages
 * calls, and gives a short page to error answers that have no body. The constructor installs the
 * limits and handlers first and the routes second. bind must succeed before run serves. The
 * per-request trace from EventHttpServer::currentRequest() is shared state: the SOAP route stores
 * the operation name there, and the log line reads it together with the start time.
 */
#include "WebServer.h"

#include "Limits.h"
#include "Service.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>

namespace lumora {

namespace {

// Content type of the plain-text answers from the pre-routing and exception handlers.
constexpr char kPlainText[] = "text/plain; charset=utf-8";

// A log field never carries a blank or a control character, so it cannot split or forge a line.
std::string logField(std::string_view text) {
    // An empty field is logged as "-", so every line keeps six space-separated fields. The
    // constructor's callback for refused requests relies on this when it passes an empty method
    // and path.
    if (text.empty()) {
        return "-";
    }
    std::string field(text);
    // Spaces, control bytes and DEL become '?', while bytes above 0x7F stay as they are, so UTF-8
    // text passes through. For example, the path "/a b" is logged as "/a?b".
    std::replace_if(
        field.begin(), field.end(),
        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }, '?');
    return field;
}

// METHOD PATH OPERATION STATUS BYTES TIME: the query is left out on purpose, because page
// addresses carry the user's credential token; a request that is not a SOAP call has "-" as
// its operation, and one the connection loop refused unread has "-" as method and path too.
void logLine(std::string_view method, std::string_view path, int status, std::size_t bytes) {
    const auto& trace = EventHttpServer::currentRequest();
    // Milliseconds since the trace's start time, formatted with one decimal place. For example,
    // 3.46 ms prints as "3.5ms".
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - trace.start)
            .count();
    char time[32];
    std::snprintf(time, sizeof time, "%.1fms", milliseconds);
    const std::string line = logField(method) + ' ' + logField(path) + ' ' +
                             logField(trace.operation) + ' ' + std::to_string(status) + ' ' +
                             std::to_string(bytes) + ' ' + time + '\n';
    // The whole line, newline included, goes to stderr in a single write. main prints the
    // listening line on stdout.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Installed as the library logger in configureLimits. It logs the final status and the body size
// the handler produced.
void logRequest(const httplib::Request& request, const httplib::Response& response) {
    logLine(request.method, request.path, response.status, response.body.size());
}

ConnectionLoop::Limits connectionLimits() {
    // Value-initialised, so any field not assigned below stays zero.
    ConnectionLoop::Limits limits{};
    limits.headerBlockBytes = kMaxHeaderBlockBytes;
    limits.bodyBytes = kMaxRequestBodyBytes;
    limits.requestBytes = kMaxRequestBytes;
    limits.requestDeadline = std::chrono::seconds(kRequestDeadlineSeconds);
    limits.readTimeout = std::chrono::seconds(kReadTimeoutSeconds);
    limits.writeTimeout = std::chrono::seconds(kWriteTimeoutSeconds);
    limits.keepAliveTimeout = std::chrono::seconds(kKeepAliveTimeoutSeconds);
    limits.lingerTime = std::chrono::seconds(kLingerSeconds);
    limits.keepAliveRequests = kKeepAliveMaxRequests;
    limits.connections = kMaxConnections;
    limits.connectionsPerAddress = kMaxConnectionsPerAddress;
    limits.bufferedBytes = kMaxBufferedBytes;
    limits.workers = kWorkerThreads;
    return limits;
}

std::size_t headerBytes(const httplib::Headers& headers) {
    std::size_t total = 0;
    for (const auto& [name, value] : headers) {
        // Each header counts its name, its value and 4 more bytes for ": " and the CRLF of its
        // line. For example, "Host: a.b" counts 4 + 3 + 4 = 11.
        total += name.size() + value.size() + 4;
    }
    return total;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Lengths are compared first, then each byte pair after tolower. For example, "WSDL" matches
    // "wsdl".
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The WSDL names the address it was fetched from; anything odd in Host falls back.
std::string validHost(const std::string& host) {
    constexpr std::size_t kMaxHostBytes = 260;
    // Allows letters, digits and . - : [ ] _, so a host with a port, or a bracketed IPv6 address
    // such as "[::1]:8080", passes. An empty Host, a Host longer than 260 bytes or one with any
    // other character yields an empty string.
    const bool plain = !host.empty() && host.size() <= kMaxHostBytes &&
                       std::all_of(host.begin(), host.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '.' ||
                                  c == '-' || c == ':' || c == '[' || c == ']' || c == '_';
                       });
    return plain ? host : std::string();
}

} // namespace

WebServer::WebServer(Service& service)
    : m_service(service)
    , m_server(connectionLimits(),
               [](int status, std::size_t bytes) { logLine({}, {}, status, bytes); }) {
    configureLimits();
    addRoutes();
}

void WebServer::configureLimits() {
    // The library's body limit uses the same constant as the connection loop's bodyBytes.
    m_server.set_payload_max_length(kMaxRequestBodyBytes);
    m_server.set_logger(logRequest);
    // The connection loop bounds each request in bytes and time; here its headers in number.
    m_server.set_pre_routing_handler(
        [](const httplib::Request& request, httplib::Response& response) {
            // The header count and the summed header size from headerBytes are checked separately.
            // Exceeding either one answers 431 before any route runs.
            if (request.headers.size() > kMaxHeaderCount ||
                headerBytes(request.headers) > kMaxHeaderBytes) {
                response.status = 431;
                response.set_content("Request header fields too large\n", kPlainText);
                // The body, if any, is left unread: nothing after it can be framed.
                response.set_header("Connection", "close");
                // Tells the connection loop to end the connection after this answer.
                EventHttpServer::currentRequest().closeAfter = true;
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    // Any exception that escapes a route handler becomes a plain-text 500. The exception itself is
    // neither inspected nor logged.
    m_server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            response.status = 500;
            response.set_content("Internal server error\n", kPlainText);
        });
}

void WebServer::addRoutes() {
    // Copies status, body and content type from the service's HttpReply into the library response.
    const auto reply = [](httplib::Response& response, const HttpReply& content) {
        response.status = content.status;
        response.set_content(content.body, content.contentType.c_str());
    };
    const auto pageRoute = [this, reply](Service::PageKind kind) {
        return [this, reply, kind](const httplib::Request& request, httplib::Response& response) {
            // Query and form parameters are copied into PageParameters, and the page kind picks
            // the Service page.
            const PageParameters parameters(request.params.begin(), request.params.end());
            reply(response, m_service.page(kind, parameters));
        };
    };
    // Takes a plain function pointer. The content is produced anew on every request.
    const auto staticRoute = [reply](HttpReply (*content)()) {
        return [reply, content](const httplib::Request&, httplib::Response& response) {
            reply(response, content());
        };
    };

    m_server.Post(kServicePath, [this, reply](const httplib::Request& request,
                                              httplib::Response& response) {
        // Running out of memory is the one failure that arrives as an exception.
        try {
            // A missing SOAPAction header arrives as an empty string. The caller's address is
            // passed along with it.
            const auto answer = m_service.soap(request.body, request.get_header_value("SOAPAction"),
                                               request.remote_addr);
            // Stored so that the log line shows the operation. If soap throws, this step is
            // skipped and the operation field stays as it was.
            EventHttpServer::currentRequest().operation = answer.operation;
            reply(response, answer.reply);
        } catch (const std::exception&) {
            reply(response, Service::internalFault());
        }
    });
    m_server.Get(
        kServicePath, [this, reply](const httplib::Request& request, httplib::Response& response) {
            // Any query parameter named "wsdl" in any letter case, such as "?WSDL", selects the
            // WSDL, and its value is ignored. Without one, the operation list is sent.
            for (const auto& [name, value] : request.params) {
                if (equalsIgnoringCase(name, "wsdl")) {
                    reply(response, m_service.wsdl(validHost(request.get_header_value("Host"))));
                    return;
                }
            }
            reply(response, m_service.operationList());
        });
    m_server.Get("/Lumora/Web/versioncheck.txt",
                 [this](const httplib::Request&, httplib::Response& response) {
                     response.set_content(m_service.latestVersion(), "text/plain");
                 });
    m_server.Get("/Lumora/Web/ShowPost.aspx", pageRoute(Service::PageKind::ShowPost));
    m_server.Get("/Lumora/Web/EndPost.aspx", pageRoute(Service::PageKind::EndPostForm));
    m_server.Post("/Lumora/Web/EndPost.aspx", pageRoute(Service::PageKind::EndPostSubmit));
    m_server.Get("/Lumora/Web/Admin/login.aspx", pageRoute(Service::PageKind::AdminForm));
    m_server.Post("/Lumora/Web/Admin/login.aspx", pageRoute(Service::PageKind::AdminSubmit));
    m_server.Get("/", staticRoute(&Pages::home));
    m_server.Get("/Kestrix/GetPoints.htm", staticRoute(&Pages::getPoints));
    m_server.Get("/Kestrix/Help.htm", staticRoute(&Pages::help));
    m_server.Get("/Kestrix/Download.htm", staticRoute(&Pages::download));
    // The attachment header asks the browser to save the file under this name instead of showing
    // it.
    m_server.Get("/Kestrix/download/Kestrix.exe", [reply](const httplib::Request&,
                                                          httplib::Response& response) {
        reply(response, Pages::downloadFile());
        response.set_header("Content-Disposition", "attachment; filename=\"Kestrix.exe\"");
    });
    // Answers the library produced without a body (404, 413, ...) get a short page.
    m_server.set_error_handler(httplib::Server::HandlerWithResponse(
        [reply](const httplib::Request&, httplib::Response& response) {
            // Answers that already carry a body, such as the 431 from pre-routing, pass through
            // unchanged.
            if (!response.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            const int status = response.status;
            // 404 gets the not-found page; every other bodyless status gets the generic error page
            // with its number.
            reply(response, status == 404 ? Pages::notFound() : Pages::errorPage(status));
            return httplib::Server::HandlerResponse::Handled;
        }));
}

int WebServer::bind(const std::string& address, int port) {
    return m_server.bindAddress(address, port);
}

bool WebServer::run() {
    return m_server.serve();
}

void WebServer::stop() {
    // Called from main's signal thread, which repeats the call until run has returned.
    m_server.requestStop();
}

} // namespace lumora
