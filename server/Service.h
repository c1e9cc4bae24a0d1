#pragma once

#include "CommandLine.h"
#include "Database.h"
#include "Pages.h"
#include "SignIns.h"

#include <string>
#include <string_view>

namespace lumora {

struct OperationSignature;
struct SoapRequest;

inline constexpr char kServicePath[] = "/Lumora/Web/Services/LumoraServices.asmx";

/** @short Everything the routes answer with: the SOAP endpoint, its WSDL and the pages. */
class Service {
public:
    explicit Service(const ServerOptions& options);

    /** Creates or migrates the schema and seeds it as asked; false with a message. */
    bool prepareDatabase(std::string& error);

    const std::string& latestVersion() const { return m_options.latestVersion; }
    const std::string& serviceNamespace() const { return m_namespace; }

    /** The answer to a SOAP request and the operation it called, for the request log. */
    struct SoapAnswer {
        HttpReply reply;
        std::string_view operation; // a name of the operation table; empty until one is known
    };
    /** `peer` is the caller's address: who may act for which user depends on it. */
    SoapAnswer soap(std::string_view body, std::string_view soapAction, const std::string& peer);
    /** The Server fault for a request that could not be carried out. */
    static HttpReply internalFault();
    HttpReply wsdl(std::string_view hostHeader) const;
    /** The page a browser sees at the endpoint: the operations and a link to the WSDL. */
    HttpReply operationList() const;

    enum class PageKind { ShowPost, EndPostForm, EndPostSubmit, AdminForm, AdminSubmit };
    HttpReply page(PageKind kind, const PageParameters& parameters);

private:
    HttpReply call(const OperationSignature& operation, const SoapRequest& request,
                   std::string_view soapAction, const std::string& peer);

    ServerOptions m_options;
    std::string m_namespace;
    ConnectionPool m_pool;
    SignIns m_signIns;
};

} // namespace lumora
