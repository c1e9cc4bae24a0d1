/*
 * Turns one operation call into an HTTP POST of a SOAP envelope, then turns the answer into
 * outputs, a fault or an error code. The constructor fixes the endpoint and the namespace once.
 * Each call first resets the previous request, fault, error and outputs. It then writes the
 * envelope through writeRequest and sends it with a SOAPAction header. A 200 body goes to the
 * response reader and a 500 body to the fault reader. Credential headers are kept per operation,
 * so fillCredentialHeader fills only the named operation's header; an unfilled header keeps null
 * members.
 */
#include "service/SoapClient.h"

#include "service/SoapFaultReader.h"
#include "service/SoapWriter.h"

#include "platform/BuildConfig.h"

namespace {

constexpr int kStatusOk = 200;
constexpr int kStatusAccepted = 202;
constexpr int kStatusServerFault = 500;

} // namespace

SoapClient::SoapClient(const QString& serviceUrl)
    : m_endpoint(ParsedUrl::parse(
          platform::serviceAddress(QString::fromLatin1(kServiceEndpointPath), serviceUrl)
              .toUtf8())) {
    // If the address does not parse, the namespace stays empty and writeRequest returns false, so
    // every call fails with GenerateError.
    if (m_endpoint)
        m_namespace = "http://" + m_endpoint->host + kServiceNamespacePath;
}

CredentialSoapHeader& SoapClient::credentialHeader(LumoraOperation operation) {
    // One header per operation, indexed by the enum value; a caller may set members here directly
    // before call.
    return m_headers[size_t(operation)];
}

void SoapClient::fillCredentialHeader(LumoraOperation operation) {
    CredentialSoapHeader& header = credentialHeader(operation);
    header.Username = QString::fromLatin1(kServiceUserName);
    header.Password = QString::fromLatin1(kServicePassword);
}

bool SoapClient::writeRequest(LumoraOperation operation, std::span<const SoapValue> inputs,
                              QByteArray& out) const {
    // With no endpoint this returns false before the writer runs, leaving out as it was.
    return m_endpoint && writeSoapRequest(out, soapOperation(operation), m_namespace,
                                          m_headers[size_t(operation)], inputs);
}

int32_t SoapClient::fail(SoapClientError error) {
    m_error = error;
    // Clearing outputs on every failure means outputs() is empty unless the call returned Ok.
    m_outputs.clear();
    return SoapStatus::Fail;
}

int32_t SoapClient::call(LumoraOperation operation, std::span<const SoapValue> inputs) {
    m_request.clear();
    m_fault = SoapFaultInfo();
    m_error = SoapClientError::Success;
    m_outputs.clear();

    const OperationMap& entry = soapOperation(operation);
    if (!writeRequest(operation, inputs, m_request))
        return fail(SoapClientError::GenerateError);

    // The SOAPAction value is the namespace, a slash and the operation name, all inside quotes.
    m_extraHeaders.clear();
    m_extraHeaders += "SOAPAction: \"";
    m_extraHeaders += m_namespace;
    m_extraHeaders += '/';
    m_extraHeaders += entry.name;
    m_extraHeaders += "\"\r\nAccept: text/xml\r\n";
    HttpRequestData request;
    request.method = "POST";
    request.extraHeaders = m_extraHeaders;
    request.body = m_request;
    request.contentType = kSoapContentType;

    const bool exchanged = m_http.navigate(*m_endpoint, request);
    const int status = m_http.status();
    if (!exchanged) {
        // When navigate reports failure, only status 500 is read as a SOAP fault; any other status
        // is a send error.
        if (status != kStatusServerFault)
            return fail(SoapClientError::SendError);
        const QByteArrayView body = m_http.body();
        SoapClientError error = SoapClientError::SoapFault;
        // An empty 500 body still yields SoapFault with a default fault. An unreadable body yields
        // ParseFaultError, and m_fault stays default because readSoapFault leaves it untouched.
        if (!body.isEmpty() && !readSoapFault(body, m_fault))
            error = SoapClientError::ParseFaultError;
        return fail(error);
    }
    QByteArrayView body;
    if (status == kStatusOk) {
        body = m_http.body();
        if (body.isEmpty())
            return fail(SoapClientError::ReadError);
    } else if (status != kStatusAccepted) {
        // Any successful exchange with a status other than 200 or 202 is a ServerError.
        return fail(SoapClientError::ServerError);
    }
    if (!m_reader.read(body, entry, m_outputs))
        return fail(SoapClientError::ParseError);
    return SoapStatus::Ok;
}
