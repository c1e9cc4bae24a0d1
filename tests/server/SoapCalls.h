#pragma once

#include "RawHttp.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace soaptest {

inline constexpr char kNamespace[] = "http://127.0.0.1/Services/LumoraServices";
inline constexpr char kEndpoint[] = "/Lumora/Web/Services/LumoraServices.asmx";

/** The credential header block with the given values. */
std::string credentialHeader(std::string_view userName = "pqlanternfeed",
                             std::string_view password = "tRwoK38M~bzP90417");

/** A hand-written SOAP 1.1 envelope for one operation. */
std::string envelope(std::string_view operation, std::string_view parameters,
                     std::string_view header = {});

/** The whole HTTP request of one call. */
std::string request(std::string_view operation, std::string_view body);

/** One call on a fresh connection from the given address (the tests' own by default). */
rawhttp::Answer call(std::uint16_t port, std::string_view operation, std::string_view parameters,
                     const char* sourceAddress = rawhttp::kOwnAddress);

/** Text of the first element with this local name in a response; "(absent)" if none. */
std::string output(const rawhttp::Answer& answer, std::string_view name);

/** An account as a client sees it after signing in. */
struct SignedIn {
    std::string id;
    std::string token;
    std::string points;
};

/**
 * Signs in as the client does (GetUserByUserName, then SetUserOnline) from the given address;
 * empty fields when either call fails.
 */
SignedIn signIn(std::uint16_t port, std::string_view userName, std::string_view password,
                const char* sourceAddress = rawhttp::kOwnAddress);

/** One record of a result document: its field names and texts, in order. */
struct Record {
    std::vector<std::string> names;
    std::vector<std::string> values;
};

/** Records with this tag in a result document; empty when it does not parse. */
std::vector<Record> records(const std::string& document, std::string_view tag);

} // namespace soaptest
