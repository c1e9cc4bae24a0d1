// libFuzzer entry for the server's reader of SOAP requests: whatever the body, the answer is a
// request with a known shape or a fault with a message.

#include "Limits.h"
#include "SoapMessage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string serviceNamespace = "http://127.0.0.1/Services/LumoraServices";
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto result = lumora::readSoapRequest(body, serviceNamespace);
    if (const auto* request = std::get_if<lumora::SoapRequest>(&result)) {
        if (request->operation.empty() || request->parameters.size() > lumora::kMaxXmlElements)
            __builtin_trap();
    } else if (std::get<lumora::SoapFault>(result).message.empty()) {
        __builtin_trap();
    }
    return 0;
}
