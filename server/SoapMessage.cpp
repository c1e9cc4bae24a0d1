/*
 * Reads SOAP 1.1 requests with pugixml and writes responses and faults. readSoapRequest checks the
 * size, refuses document types, parses the body and walks the tree to bound its size and depth and
 * resolve prefixes. It then checks the envelope, the order of header and body, and the credential
 * header, and reads the single operation element's leaf children into named parameters. pugixml
 * does not resolve namespaces, so prefixes are looked up by hand through xmlns attributes. The
 * writers build an envelope with fixed soap, xsi and xsd prefixes and serialise it as raw UTF-8.
 */
#include "SoapMessage.h"

#include "Limits.h"
#include "Passwords.h"

#include <pugixml.hpp>

#include <cstring>

namespace lumora {

namespace {

constexpr char kXmlNamespace[] = "http://www.w3.org/XML/1998/namespace";

SoapFault clientFault(std::string message) {
    return SoapFault{FaultCode::Client, std::move(message)};
}

// Text after the first colon: "soap:Body" gives "Body", and "Body" stays "Body".
std::string_view localName(std::string_view qualified) {
    const auto colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

std::string_view prefixOf(std::string_view qualified) {
    const auto colon = qualified.find(':');
    return colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
}

// pugixml does not resolve namespaces; a prefix is looked up through the ancestors.
std::optional<std::string> namespaceOfPrefix(pugi::xml_node node, std::string_view prefix) {
    // The xml prefix is predefined and needs no declaration.
    if (prefix == "xml") {
        return std::string(kXmlNamespace);
    }
    const std::string attributeName =
        prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    // Walks up through element ancestors, so the nearest declaration wins.
    for (; node && node.type() == pugi::node_element; node = node.parent()) {
        if (auto attribute = node.attribute(attributeName.c_str())) {
            return std::string(attribute.value());
        }
    }
    // An unprefixed name with no default namespace is in no namespace, shown as empty. A prefix
    // with no declaration gives nullopt, which callers treat as unbound.
    if (prefix.empty()) {
        return std::string();
    }
    return std::nullopt;
}

std::optional<std::string> namespaceOf(pugi::xml_node element) {
    return namespaceOfPrefix(element, prefixOf(element.name()));
}

// Both the local name and the resolved namespace must match; an unbound prefix never matches.
bool isElement(pugi::xml_node node, std::string_view name, std::string_view ns) {
    const auto nodeNamespace = namespaceOf(node);
    return localName(node.name()) == name && nodeNamespace && *nodeNamespace == ns;
}

// Only the exact XML Schema true forms count: "TRUE" or " true" are false.
bool isTrue(std::string_view value) {
    return value == "1" || value == "true";
}

// True when an attribute in the given namespace with the given local name holds true.
bool hasTrueAttribute(pugi::xml_node element, std::string_view name, std::string_view ns) {
    for (auto attribute : element.attributes()) {
        const std::string_view qualified = attribute.name();
        const auto prefix = prefixOf(qualified);
        // Unprefixed attributes belong to no namespace, and xmlns ones are declarations, so
        // neither can match.
        if (prefix.empty() || prefix == "xmlns" || localName(qualified) != name) {
            continue;
        }
        const auto attributeNamespace = namespaceOfPrefix(element, prefix);
        if (attributeNamespace && *attributeNamespace == ns && isTrue(attribute.value())) {
            return true;
        }
    }
    return false;
}

// Every element and attribute prefix must be bound, and the tree must stay small and shallow.
std::optional<SoapFault> checkShape(const pugi::xml_document& document) {
    // Walks the tree depth first without recursion, so nesting depth costs no stack.
    std::size_t elements = 0;
    int depth = 0;
    pugi::xml_node node = document.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            if (++elements > kMaxXmlElements) {
                return clientFault("The request has too many elements.");
            }
            // Here only each element's own prefix is checked.
            if (!namespaceOf(node)) {
                return clientFault("The request uses an undeclared namespace prefix.");
            }
            // Depth rises only when descending into a node with children, so for Envelope, Body,
            // operation and a parameter holding text, depth reaches 4.
            if (node.first_child()) {
                if (++depth > kMaxXmlDepth) {
                    return clientFault("The request is nested too deeply.");
                }
                node = node.first_child();
                continue;
            }
        }
        // Climbs while no sibling follows; reaching the document node means every node has been
        // visited.
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
            if (node == document) {
                return std::nullopt;
            }
        }
        if (node) {
            node = node.next_sibling();
        }
    }
    return std::nullopt;
}

std::vector<pugi::xml_node> childElements(pugi::xml_node node) {
    std::vector<pugi::xml_node> elements;
    for (auto child : node.children()) {
        if (child.type() == pugi::node_element) {
            elements.push_back(child);
        }
    }
    return elements;
}

// The character content of a leaf element; nested markup makes it no simple value.
std::optional<std::string> leafText(pugi::xml_node element) {
    // Text and CDATA are joined, comments and processing instructions ignored: x followed by CDATA
    // y gives "xy", and an empty element gives "".
    std::string text;
    for (auto child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        } else if (child.type() == pugi::node_element) {
            return std::nullopt;
        }
    }
    return text;
}

std::optional<SoapFault> checkCredentials(pugi::xml_node header,
                                          const std::string& serviceNamespace) {
    // Each header entry is either the credential header, which must match, or, when marked
    // mustUnderstand, a fault; other entries are ignored. A missing Username or Password is
    // compared as an empty string.
    bool found = false;
    for (auto entry : childElements(header)) {
        if (isElement(entry, "CredentialSoapHeader", serviceNamespace)) {
            std::string userName;
            std::string password;
            for (auto item : childElements(entry)) {
                const auto text = leafText(item);
                const auto name = localName(item.name());
                if (text && name == "Username") {
                    userName = *text;
                } else if (text && name == "Password") {
                    password = *text;
                }
            }
            if (!sameSecret(userName, kCredentialUserName) ||
                !sameSecret(password, kCredentialPassword)) {
                return clientFault("The credential header is not valid.");
            }
            // Several credential headers are accepted as long as each one matches.
            found = true;
        } else if (hasTrueAttribute(entry, "mustUnderstand", kSoapEnvelopeNamespace)) {
            return SoapFault{FaultCode::MustUnderstand, "Header " +
                                                            std::string(localName(entry.name())) +
                                                            " was not understood."};
        }
    }
    if (!found) {
        return clientFault("The credential header is missing.");
    }
    return std::nullopt;
}

// Collects pugixml's output into one string.
class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
    std::string text;
};

// Returns the Body element so callers only add the payload.
pugi::xml_node startEnvelope(pugi::xml_document& document) {
    auto declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    auto envelope = document.append_child("soap:Envelope");
    envelope.append_attribute("xmlns:soap") = kSoapEnvelopeNamespace;
    envelope.append_attribute("xmlns:xsi") = kXsiNamespace;
    envelope.append_attribute("xmlns:xsd") = kXsdNamespace;
    return envelope.append_child("soap:Body");
}

std::string serialise(const pugi::xml_document& document) {
    StringWriter writer;
    // format_raw adds no indentation, so text content is written exactly as held.
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.text);
}

const char* faultCodeText(FaultCode code) {
    switch (code) {
    case FaultCode::VersionMismatch:
        return "soap:VersionMismatch";
    case FaultCode::MustUnderstand:
        return "soap:MustUnderstand";
    case FaultCode::Client:
        return "soap:Client";
    case FaultCode::Server:
        return "soap:Server";
    }
    // Reached only for a value outside the enumerators.
    return "soap:Server";
}

} // namespace

std::variant<SoapRequest, SoapFault> readSoapRequest(std::string_view body,
                                                     const std::string& serviceNamespace) {
    // The size is checked before any parsing.
    if (body.size() > kMaxRequestBodyBytes) {
        return clientFault("The request is too large.");
    }
    // Document type declarations have no place in SOAP; refusing them keeps entities out.
    if (body.find("<!DOCTYPE") != std::string_view::npos) {
        return clientFault("Document type declarations are not allowed.");
    }
    pugi::xml_document document;
    const auto parsed =
        document.load_buffer(body.data(), body.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        return clientFault(std::string("The request is not well-formed XML: ") +
                           parsed.description());
    }
    if (auto fault = checkShape(document)) {
        return *fault;
    }
    const auto envelope = document.document_element();
    // A root that is not an Envelope is a client fault; an Envelope in another namespace, such as
    // SOAP 1.2's, is a version mismatch.
    if (localName(envelope.name()) != "Envelope") {
        return clientFault("The request is not a SOAP envelope.");
    }
    if (!isElement(envelope, "Envelope", kSoapEnvelopeNamespace)) {
        return SoapFault{FaultCode::VersionMismatch, "Only SOAP 1.1 envelopes are understood."};
    }
    pugi::xml_node header;
    pugi::xml_node body_;
    for (auto child : childElements(envelope)) {
        // A Header is taken only once and only before the Body; a second Body, a late Header or
        // any other element is rejected.
        if (isElement(child, "Header", kSoapEnvelopeNamespace) && !header && !body_) {
            header = child;
        } else if (isElement(child, "Body", kSoapEnvelopeNamespace) && !body_) {
            body_ = child;
        } else {
            return clientFault("The envelope holds an unexpected element.");
        }
    }
    if (!body_) {
        return clientFault("The envelope has no body.");
    }
    // The header is mandatory because it must carry the credentials.
    if (!header) {
        return clientFault("The credential header is missing.");
    }
    if (auto fault = checkCredentials(header, serviceNamespace)) {
        return *fault;
    }
    const auto wrappers = childElements(body_);
    if (wrappers.size() != 1) {
        return clientFault("The body must hold exactly one operation element.");
    }
    const auto wrapper = wrappers.front();
    // The local name is compared with itself, so only the namespace decides.
    if (!isElement(wrapper, localName(wrapper.name()), serviceNamespace)) {
        return clientFault("The operation element is not in the service namespace.");
    }
    SoapRequest request;
    request.operation = std::string(localName(wrapper.name()));
    for (auto parameter : childElements(wrapper)) {
        const std::string name(localName(parameter.name()));
        const auto text = leafText(parameter);
        if (!text) {
            return clientFault("Parameter " + name + " must be a simple value.");
        }
        // The xsi:nil flag travels with the text; a nil parameter keeps whatever text it had.
        SoapParameter value{hasTrueAttribute(parameter, "nil", kXsiNamespace), *text};
        // Names are compared by local name, so a:x and b:x count as the same parameter given
        // twice.
        if (!request.parameters.emplace(name, std::move(value)).second) {
            return clientFault("Parameter " + name + " is given twice.");
        }
    }
    return request;
}

std::string writeSoapResponse(const std::string& operation, const std::string& serviceNamespace,
                              const std::vector<SoapOutput>& outputs) {
    pugi::xml_document document;
    auto body = startEnvelope(document);
    // The default namespace on the wrapper puts the unprefixed output elements in the service
    // namespace too.
    auto wrapper = body.append_child((operation + "Response").c_str());
    wrapper.append_attribute("xmlns") = serviceNamespace.c_str();
    for (const auto& output : outputs) {
        auto element = wrapper.append_child(output.name.c_str());
        // Empty text leaves an empty element rather than an empty text node.
        if (!output.text.empty()) {
            element.append_child(pugi::node_pcdata).set_value(output.text.c_str());
        }
    }
    return serialise(document);
}

std::string writeSoapFault(const SoapFault& fault) {
    pugi::xml_document document;
    auto body = startEnvelope(document);
    auto element = body.append_child("soap:Fault");
    // These children are unqualified, and detail is always empty.
    element.append_child("faultcode").text() = faultCodeText(fault.code);
    element.append_child("faultstring").text() = fault.message.c_str();
    element.append_child("detail");
    return serialise(document);
}

} // namespace lumora
