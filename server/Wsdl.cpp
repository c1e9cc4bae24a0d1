/*
 * Builds the WSDL 1.1 text of the service with pugixml, using the operations() table. The schema
 * holds one input element and one "Response" element per operation, plus the credential header
 * element. Each operation also gets a SoapIn/SoapOut message pair, a portType entry and a
 * document/literal binding entry that puts the credential header on every input. A service with
 * one port at endpointUrl closes the document. operations() is walked four times, so each section
 * lists the operations in the same order. StringWriter collects the serialised tree into the
 * returned string.
 */
#include "Wsdl.h"

#include "Operations.h"
#include "SoapMessage.h"

#include <pugixml.hpp>

namespace lumora {

namespace {

constexpr char kWsdlNamespace[] = "http://schemas.xmlsoap.org/wsdl/";
constexpr char kWsdlSoapNamespace[] = "http://schemas.xmlsoap.org/wsdl/soap/";
constexpr char kServiceName[] = "LumoraServices";
constexpr char kPortTypeName[] = "LumoraServicesSoap";

// Maps each value type to an XSD built-in under the "s:" prefix, which is declared with
// kXsdNamespace on the definitions element. The return after the switch covers values outside the
// three enumerators.
const char* schemaType(ValueType type) {
    switch (type) {
    case ValueType::Int:
        return "s:int";
    case ValueType::String:
        return "s:string";
    case ValueType::Boolean:
        return "s:boolean";
    }
    return "s:string";
}

void addElement(pugi::xml_node schema, const std::string& name,
                const std::vector<ValueSpec>& members) {
    auto element = schema.append_child("s:element");
    element.append_attribute("name") = name.c_str();
    auto sequence = element.append_child("s:complexType").append_child("s:sequence");
    for (const auto& member : members) {
        auto item = sequence.append_child("s:element");
        // Strings may be left out, as a .asmx contract writes them; numbers must be there.
        item.append_attribute("minOccurs") = member.type == ValueType::String ? "0" : "1";
        item.append_attribute("maxOccurs") = "1";
        item.append_attribute("name") = member.name.c_str();
        item.append_attribute("type") = schemaType(member.type);
    }
}

// Each message has one part called "parameters" that refers to a schema element through "tns:".
// For example, name "XSoapIn" with element "X" refers to "tns:X".
void addMessage(pugi::xml_node definitions, const std::string& name, const std::string& element) {
    auto message = definitions.append_child("wsdl:message");
    message.append_attribute("name") = name.c_str();
    auto part = message.append_child("wsdl:part");
    part.append_attribute("name") = "parameters";
    part.append_attribute("element") = ("tns:" + element).c_str();
}

// pugixml hands the serialised document over in chunks; they are appended in order.
class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
    std::string text;
};

} // namespace

std::string writeWsdl(const std::string& serviceNamespace, const std::string& endpointUrl) {
    pugi::xml_document document;
    auto declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    // Matches the encoding_utf8 passed to save below.
    declaration.append_attribute("encoding") = "utf-8";

    auto definitions = document.append_child("wsdl:definitions");
    definitions.append_attribute("xmlns:wsdl") = kWsdlNamespace;
    definitions.append_attribute("xmlns:soap") = kWsdlSoapNamespace;
    definitions.append_attribute("xmlns:s") = kXsdNamespace;
    definitions.append_attribute("xmlns:tns") = serviceNamespace.c_str();
    // tns and targetNamespace are the same URI, so every "tns:" reference resolves to the schema
    // declared here.
    definitions.append_attribute("targetNamespace") = serviceNamespace.c_str();

    auto schema = definitions.append_child("wsdl:types").append_child("s:schema");
    // Child elements of each sequence are qualified with the target namespace.
    schema.append_attribute("elementFormDefault") = "qualified";
    schema.append_attribute("targetNamespace") = serviceNamespace.c_str();
    for (const auto& operation : operations()) {
        addElement(schema, operation.name, operation.inputs);
        // The output element is named after the operation plus "Response": operation "X" gives
        // "XResponse".
        addElement(schema, std::string(operation.name) + "Response", operation.outputs);
    }
    // Both header members are strings, so addElement gives each of them minOccurs "0".
    addElement(schema, "CredentialSoapHeader",
               {{"Username", ValueType::String}, {"Password", ValueType::String}});

    for (const auto& operation : operations()) {
        const std::string name = operation.name;
        addMessage(definitions, name + "SoapIn", name);
        addMessage(definitions, name + "SoapOut", name + "Response");
    }
    auto headerMessage = definitions.append_child("wsdl:message");
    headerMessage.append_attribute("name") = "CredentialSoapHeader";
    auto headerPart = headerMessage.append_child("wsdl:part");
    // The part takes the header's name, which each binding's soap:header names in its part
    // attribute.
    headerPart.append_attribute("name") = "CredentialSoapHeader";
    headerPart.append_attribute("element") = "tns:CredentialSoapHeader";

    auto portType = definitions.append_child("wsdl:portType");
    portType.append_attribute("name") = kPortTypeName;
    for (const auto& operation : operations()) {
        const std::string name = operation.name;
        auto item = portType.append_child("wsdl:operation");
        item.append_attribute("name") = operation.name;
        // The operation's documentation text goes into the port type, where clients show it.
        item.append_child("wsdl:documentation").text() = operation.documentation.c_str();
        item.append_child("wsdl:input").append_attribute("message") =
            ("tns:" + name + "SoapIn").c_str();
        item.append_child("wsdl:output").append_attribute("message") =
            ("tns:" + name + "SoapOut").c_str();
    }

    auto binding = definitions.append_child("wsdl:binding");
    binding.append_attribute("name") = kPortTypeName;
    // The binding shares its name with the port type and refers to it through tns.
    binding.append_attribute("type") = (std::string("tns:") + kPortTypeName).c_str();
    auto soapBinding = binding.append_child("soap:binding");
    soapBinding.append_attribute("transport") = "http://schemas.xmlsoap.org/soap/http";
    for (const auto& operation : operations()) {
        auto item = binding.append_child("wsdl:operation");
        item.append_attribute("name") = operation.name;
        auto soapOperation = item.append_child("soap:operation");
        // The SOAP action is the service namespace, a slash and the operation name; for example,
        // "urn:a" and "X" give "urn:a/X".
        soapOperation.append_attribute("soapAction") =
            (serviceNamespace + "/" + operation.name).c_str();
        soapOperation.append_attribute("style") = "document";
        auto input = item.append_child("wsdl:input");
        input.append_child("soap:body").append_attribute("use") = "literal";
        // Only the input carries the credential header; the output is a bare literal body.
        auto header = input.append_child("soap:header");
        header.append_attribute("message") = "tns:CredentialSoapHeader";
        header.append_attribute("part") = "CredentialSoapHeader";
        header.append_attribute("use") = "literal";
        item.append_child("wsdl:output").append_child("soap:body").append_attribute("use") =
            "literal";
    }

    auto service = definitions.append_child("wsdl:service");
    service.append_attribute("name") = kServiceName;
    auto port = service.append_child("wsdl:port");
    port.append_attribute("name") = kPortTypeName;
    port.append_attribute("binding") = (std::string("tns:") + kPortTypeName).c_str();
    // endpointUrl is written verbatim as the single port's address.
    port.append_child("soap:address").append_attribute("location") = endpointUrl.c_str();

    StringWriter writer;
    // Indented with two spaces per level and encoded as UTF-8; the collected text is moved out.
    document.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    return std::move(writer.text);
}

} // namespace lumora
