/*
 * Runs each request a route hands over. prepareDatabase readies libsodium, migrates the schema and
 * seeds only a database with no users. A SOAP body is parsed and matched to an operation, then
 * call checks the SOAPAction header and binds the arguments. It then runs the handler on a pooled
 * connection with one shared SignIns table and the caller's address. Pages are dispatched the same
 * way. In both paths the connection's failure count is reset first and checked last, so any failed
 * statement turns the answer into a server error.
 */
#include "Service.h"

#include "BenchSeed.h"
#include "ForumStore.h"
#include "Limits.h"
#include "Operations.h"
#include "Passwords.h"
#include "Rules.h"
#include "Seed.h"
#include "SoapMessage.h"
#include "Wsdl.h"

#include <cstdio>

namespace lumora {

namespace {

// Used for SOAP responses, faults and the WSDL alike.
constexpr char kSoapContentType[] = "text/xml; charset=utf-8";

// Every fault goes out with HTTP status 500, as SOAP 1.1 over HTTP expects for faults.
HttpReply faultReply(const SoapFault& fault) {
    return {500, kSoapContentType, writeSoapFault(fault)};
}

// Drops one pair of surrounding double quotes, since the SOAPAction header may arrive quoted:
// "\"ns/Op\"" becomes ns/Op. A lone quote (size 1) or an unquoted value comes back unchanged.
std::string_view unquoted(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

} // namespace

Service::Service(const ServerOptions& options)
    : m_options(options)
    , m_namespace("http://" + options.hostName + "/Services/LumoraServices")
    , m_pool(options.databasePath)
    , m_signIns({kMaxSignIns, kMaxSignInsPerAddress, kOnlineExpirySeconds}) {}

// libsodium must be ready before seeding can hash passwords, and the schema must be migrated
// before anything is counted or written.
bool Service::prepareDatabase(std::string& error) {
    if (!initialisePasswords()) {
        error = "libsodium could not be initialised";
        return false;
    }
    auto connection = Connection::open(m_options.databasePath, error);
    if (!connection || !migrateSchema(*connection, error)) {
        return false;
    }
    if (m_options.seed == ServerOptions::Seed::None) {
        return true;
    }
    // Any existing user counts as data; the database is left as it is and preparation still
    // succeeds.
    if (ForumStore(*connection).userCount() > 0) {
        std::fprintf(stderr, "lumora-server: the database already holds data; not seeding\n");
        return true;
    }
    if (m_options.seed == ServerOptions::Seed::Demo) {
        return seedDemo(*connection, nowSeconds(), error);
    }
    // Any seed choice other than None and Demo builds the bench data with the configured thread
    // count.
    return seedBench(*connection, m_options.benchThreads, nowSeconds(), error);
}

HttpReply Service::internalFault() {
    return faultReply({FaultCode::Server, "The server could not carry out the request."});
}

// The operation name in the answer stays empty when the body could not be read or named no known
// operation.
Service::SoapAnswer Service::soap(std::string_view body, std::string_view soapAction,
                                  const std::string& peer) {
    auto read = readSoapRequest(body, m_namespace);
    if (auto* fault = std::get_if<SoapFault>(&read)) {
        return {faultReply(*fault), {}};
    }
    const auto& request = std::get<SoapRequest>(read);
    const auto* operation = findOperation(request.operation);
    if (operation == nullptr) {
        return {faultReply({FaultCode::Client, "Unknown operation " + request.operation + "."}),
                {}};
    }
    return {call(*operation, request, soapAction, peer), operation->name};
}

HttpReply Service::call(const OperationSignature& operation, const SoapRequest& request,
                        std::string_view soapAction, const std::string& peer) {
    if (unquoted(soapAction) != m_namespace + "/" + operation.name) {
        return faultReply({FaultCode::Client, "The SOAPAction header does not match the "
                                              "operation " +
                                                  request.operation + "."});
    }
    auto bound = bindArguments(operation, request);
    if (auto* fault = std::get_if<SoapFault>(&bound)) {
        return faultReply(*fault);
    }
    // A connection comes from the pool only after the request is known to be well formed.
    auto connection = m_pool.acquire();
    if (!connection) {
        return faultReply({FaultCode::Server, "The database is not available."});
    }
    // A pooled connection may carry failures from an earlier request; resetting makes the later
    // check count only this one.
    connection->resetFailures();
    ForumStore store(*connection);
    // The whole request sees one timestamp, and all requests share the same sign-in table.
    OperationContext context{store, nowSeconds(), m_signIns, peer};
    auto result = operation.handler(context, std::get<Arguments>(bound));
    if (auto* fault = std::get_if<SoapFault>(&result)) {
        return faultReply(*fault);
    }
    // A statement that failed makes the answer unreliable, whatever the handler made of it.
    if (connection->failures() > 0) {
        return faultReply({FaultCode::Server, "The database could not complete the request."});
    }
    const auto& values = std::get<std::vector<std::string>>(result);
    std::vector<SoapOutput> outputs;
    outputs.reserve(values.size());
    // Values are paired with declared outputs by position, and extras on either side are dropped:
    // three values for two declared outputs give two elements.
    for (std::size_t i = 0; i < values.size() && i < operation.outputs.size(); ++i) {
        outputs.push_back({operation.outputs[i].name, values[i]});
    }
    return {200, kSoapContentType, writeSoapResponse(operation.name, m_namespace, outputs)};
}

HttpReply Service::wsdl(std::string_view hostHeader) const {
    // The WSDL's service address follows the Host header the client used, so it points where the
    // client actually reached; without one the configured host name is used.
    const std::string host = hostHeader.empty() ? m_options.hostName : std::string(hostHeader);
    return {200, kSoapContentType, writeWsdl(m_namespace, "http://" + host + kServicePath)};
}

HttpReply Service::operationList() const {
    // Names and documentation are escaped before they go into the HTML.
    std::string body = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<title>LumoraServices</title></head><body><h1>LumoraServices</h1>"
                       "<p>Namespace " +
                       escapeHtml(m_namespace) + ". <a href=\"" + kServicePath +
                       "?WSDL\">Service description (WSDL)</a></p><ul>";
    for (const auto& operation : operations()) {
        body += "<li><b>" + escapeHtml(operation.name) +
                "</b>: " + escapeHtml(operation.documentation) + "</li>";
    }
    body += "</ul></body></html>\n";
    return {200, "text/html; charset=utf-8", std::move(body)};
}

HttpReply Service::page(PageKind kind, const PageParameters& parameters) {
    auto connection = m_pool.acquire();
    if (!connection) {
        return {503, "text/plain; charset=utf-8", "The database is not available.\n"};
    }
    connection->resetFailures();
    ForumStore store(*connection);
    Pages pages(store, nowSeconds());
    // Stays the reply when no case below matches.
    HttpReply reply = Pages::notFound();
    switch (kind) {
    case PageKind::ShowPost:
        reply = pages.showPost(parameters);
        break;
    case PageKind::EndPostForm:
        reply = pages.endPostForm(parameters);
        break;
    case PageKind::EndPostSubmit:
        reply = pages.endPostSubmit(parameters);
        break;
    case PageKind::AdminForm:
        reply = pages.adminLogin(parameters, false);
        break;
    case PageKind::AdminSubmit:
        reply = pages.adminLogin(parameters, true);
        break;
    }
    // Even a page that rendered is replaced by a 500 page once a statement has failed.
    if (connection->failures() > 0) {
        return Pages::errorPage(500);
    }
    return reply;
}

} // namespace lumora
