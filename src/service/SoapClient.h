#pragma once

#include "service/SoapOperations.h"
#include "service/SoapResponseReader.h"
#include "service/SoapTypes.h"
#include "service/http/HttpClient.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

/// The fixed credentials every caller puts into the header record before a call.
inline constexpr char kServiceUserName[] = "pqlanternfeed";
inline constexpr char kServicePassword[] = "tRwoK38M~bzP90417";
inline constexpr char kServiceEndpointPath[] = "/Lumora/Web/Services/LumoraServices.asmx";
inline constexpr char kServiceNamespacePath[] = "/Services/LumoraServices";
inline constexpr char kSoapContentType[] = "text/xml; charset=utf-8";

/** @short The engine behind LumoraServices: writes a call's request, carries it over the
 * proxy's own HTTP connection and reads the answer into outputs or a fault.
 *
 * Operations are called generically, by table entry and value list, which is what both the
 * typed proxy and kestrix-cli need.
 */
class SoapClient {
public:
    /// @param serviceUrl scheme, host and port of the service host; the endpoint is joined to
    /// it by platform::serviceAddress(), so a trailing slash makes no difference.
    explicit SoapClient(const QString& serviceUrl);
    SoapClient(const SoapClient&) = delete;
    SoapClient& operator=(const SoapClient&) = delete;

    CredentialSoapHeader& credentialHeader(LumoraOperation operation);
    void fillCredentialHeader(LumoraOperation operation);

    /// One call: SoapStatus::Ok, or a negative status with clientError() saying why. On
    /// success outputs() holds one entry per output of the operation.
    int32_t call(LumoraOperation operation, std::span<const SoapValue> inputs);
    const std::vector<SoapOutput>& outputs() const { return m_outputs; }

    /// The request envelope a call would send, without sending it.
    bool writeRequest(LumoraOperation operation, std::span<const SoapValue> inputs,
                      QByteArray& out) const;

    /// "http://" + host + the namespace path; empty when the service URL is not usable.
    const QByteArray& serviceNamespace() const { return m_namespace; }
    bool hasEndpoint() const { return m_endpoint.has_value(); }

    SoapClientError clientError() const { return m_error; }
    const SoapFaultInfo& fault() const { return m_fault; }

private:
    int32_t fail(SoapClientError error);

    std::optional<ParsedUrl> m_endpoint;
    QByteArray m_namespace;
    HttpClient m_http;
    std::array<CredentialSoapHeader, kLumoraOperationCount> m_headers;
    QByteArray m_request;
    QByteArray m_extraHeaders;
    SoapResponseReader m_reader;
    std::vector<SoapOutput> m_outputs;
    SoapClientError m_error = SoapClientError::Success;
    SoapFaultInfo m_fault;
};
