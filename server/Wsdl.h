#pragma once

#include <string>

namespace lumora {

/** WSDL 1.1 of the service: every operation, document/literal, with the credential header. */
std::string writeWsdl(const std::string& serviceNamespace, const std::string& endpointUrl);

} // namespace lumora
