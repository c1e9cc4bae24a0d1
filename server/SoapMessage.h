#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lumora {

inline constexpr char kSoapEnvelopeNamespace[] = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char kXsiNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr char kXsdNamespace[] = "http://www.w3.org/2001/XMLSchema";
inline constexpr char kCredentialUserName[] = "pqlanternfeed";
inline constexpr char kCredentialPassword[] = "tRwoK38M~bzP90417";

enum class FaultCode { VersionMismatch, MustUnderstand, Client, Server };

struct SoapFault {
    FaultCode code = FaultCode::Client;
    std::string message;
};

struct SoapParameter {
    bool nil = false;
    std::string text;
};

/** A request body read into the operation name and its parameters by name. */
struct SoapRequest {
    std::string operation;
    std::map<std::string, SoapParameter> parameters;
};

/**
 * Reads a SOAP 1.1 request in the service namespace: any prefixes, with or without an XML
 * declaration; the credential header must carry the service's fixed values.
 */
std::variant<SoapRequest, SoapFault> readSoapRequest(std::string_view body,
                                                     const std::string& serviceNamespace);

/** One output of a response: its element name and its text. */
struct SoapOutput {
    std::string name;
    std::string text;
};

std::string writeSoapResponse(const std::string& operation, const std::string& serviceNamespace,
                              const std::vector<SoapOutput>& outputs);

std::string writeSoapFault(const SoapFault& fault);

} // namespace lumora
