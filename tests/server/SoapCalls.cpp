/*
 * Test helpers that build SOAP 1.1 calls as plain strings and read the answers back. envelope()
 * wraps operation parameters with a credential header, request() adds the HTTP framing and
 * SOAPAction, and call() sends it over rawhttp from a chosen source address. output() and
 * records() parse the answer with pugixml: output() pulls the text of one element, and records()
 * re-parses that text as a result document. signIn() chains a login call and an online call the
 * way a client does. Values are pasted into XML unescaped, so callers pass text that is already
 * escaped.
 */
#include "SoapCalls.h"

#include <pugixml.hpp>

namespace soaptest {

namespace {

// "soap:Body" gives "Body"; a name without a colon is returned whole. Only the first colon counts.
std::string_view localName(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

} // namespace

std::string credentialHeader(std::string_view userName, std::string_view password) {
    return std::string("<soap:Header><CredentialSoapHeader xmlns=\"") + kNamespace +
           "\"><Username>" + std::string(userName) + "</Username><Password>" +
           std::string(password) + "</Password></CredentialSoapHeader></soap:Header>";
}

std::string envelope(std::string_view operation, std::string_view parameters,
                     std::string_view header) {
    // An empty header argument means the default credential header, so an envelope with no header
    // at all has to be written by hand.
    const std::string headerBlock = header.empty() ? credentialHeader() : std::string(header);
    return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" +
           headerBlock + "<soap:Body><" + std::string(operation) + " xmlns=\"" + kNamespace +
           "\">" + std::string(parameters) + "</" + std::string(operation) +
           "></soap:Body></soap:Envelope>";
}

std::string request(std::string_view operation, std::string_view body) {
    // The SOAPAction header is the quoted namespace, a slash and the operation. The server can
    // compare it with the body's operation.
    return rawhttp::post(kEndpoint, body,
                         std::string("Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"") +
                             kNamespace + "/" + std::string(operation) + "\"\r\n");
}

rawhttp::Answer call(std::uint16_t port, std::string_view operation, std::string_view parameters,
                     const char* sourceAddress) {
    const auto answer =
        rawhttp::exchange(port, request(operation, envelope(operation, parameters)), sourceAddress);
    // A failed exchange becomes a default-built Answer instead of an empty optional, so callers go
    // straight to its status or output.
    return answer ? *answer : rawhttp::Answer{};
}

std::string output(const rawhttp::Answer& answer, std::string_view name) {
    pugi::xml_document document;
    // "(not XML)" keeps an unparsable body apart from a parsed one that lacks the element
    // ("(absent)").
    if (!document.load_buffer(answer.body.data(), answer.body.size())) {
        return "(not XML)";
    }
    // Walks every element in document order at any depth and matches by local name, so
    // "soap:faultcode" and "faultcode" both match. The first match wins.
    for (auto node : document.select_nodes("//*")) {
        if (localName(node.node().name()) == name) {
            return node.node().child_value();
        }
    }
    return "(absent)";
}

SignedIn signIn(std::uint16_t port, std::string_view userName, std::string_view password,
                const char* sourceAddress) {
    const auto login = call(port, "GetUserByUserName",
                            "<userName>" + std::string(userName) + "</userName><password>" +
                                std::string(password) + "</password>",
                            sourceAddress);
    // The login result's text is itself an XML document, so it is parsed a second time to get the
    // User record.
    const auto users = records(output(login, "GetUserByUserNameResult"), "User");
    // At least six fields are needed because positions 0, 2 and 5 are read below.
    if (users.empty() || users[0].values.size() < 6) {
        return {};
    }
    // The address reported as ipAddress is the same one the call comes from.
    const auto online = call(port, "SetUserOnline",
                             "<userID>" + users[0].values[0] + "</userID><ipAddress>" +
                                 sourceAddress + "</ipAddress>",
                             sourceAddress);
    if (output(online, "SetUserOnlineResult") != "true") {
        return {};
    }
    // Positions 0, 2 and 5 of the User record give the id, token and points.
    return {users[0].values[0], users[0].values[2], users[0].values[5]};
}

// Unlike output(), the tag is compared with the full element name, prefix included.
std::vector<Record> records(const std::string& document, std::string_view tag) {
    pugi::xml_document parsed;
    std::vector<Record> result;
    if (!parsed.load_buffer(document.data(), document.size())) {
        return result;
    }
    // Every element with the tag becomes a record, nested ones too. Each child of a match, in
    // order, adds one name and its text.
    for (auto node : parsed.select_nodes("//*")) {
        if (std::string_view(node.node().name()) != tag) {
            continue;
        }
        Record record;
        for (auto child : node.node().children()) {
            record.names.emplace_back(child.name());
            record.values.emplace_back(child.child_value());
        }
        result.push_back(std::move(record));
    }
    return result;
}

} // namespace soaptest
