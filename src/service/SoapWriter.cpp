/*
 * Builds SOAP 1.1 request envelopes as bytes. The envelope has a fixed opening that declares the
 * soap, xsi, xsd and soapenc prefixes, then a Header holding the credential record. The Body holds
 * a wrapper element named after the operation, with one child per input in table order. Text is
 * escaped so that every character outside printable ASCII becomes a numeric character reference,
 * which keeps the output ASCII.
 */
#include "service/SoapWriter.h"

namespace {

constexpr char kEnvelopeStart[] =
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\">";

// Writes exactly digits hex digits, zero-padded: U+00E9 with 4 gives "&#x00E9;" and U+1F600 with 6
// gives "&#x01F600;". The longest output, 10 bytes, fits the buffer.
void appendHexReference(QByteArray& out, char32_t value, int digits) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char buffer[16] = {'&', '#', 'x'};
    int n = 3;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        buffer[n++] = kHex[(value >> shift) & 0xF];
    buffer[n++] = ';';
    out.append(buffer, n);
}

// A null QString is written as a self-closing nil element, while an empty but non-null one gives
// "<name></name>".
void appendStringElement(QByteArray& out, const char* name, const QString& value) {
    out += '<';
    out += name;
    if (value.isNull()) {
        out += " xsi:nil=\"1\"/>";
        return;
    }
    out += '>';
    appendSoapEscaped(out, value);
    out += "</";
    out += name;
    out += '>';
}

// Fails when the value's variant alternative does not match the parameter type. The string case
// returns early because appendStringElement already closes its element.
bool appendInput(QByteArray& out, const MapEntry& param, const SoapValue& value) {
    switch (param.type) {
    case SoapType::String:
        if (!std::holds_alternative<QString>(value))
            return false;
        appendStringElement(out, param.name, std::get<QString>(value));
        return true;
    case SoapType::Int:
        if (!std::holds_alternative<int>(value))
            return false;
        out += '<';
        out += param.name;
        out += '>';
        out += QByteArray::number(std::get<int>(value));
        break;
    case SoapType::Boolean:
        if (!std::holds_alternative<bool>(value))
            return false;
        out += '<';
        out += param.name;
        out += '>';
        out += std::get<bool>(value) ? "true" : "false";
        break;
    }
    out += "</";
    out += param.name;
    out += '>';
    return true;
}

} // namespace

void appendSoapEscaped(QByteArray& out, const QString& text) {
    const qsizetype n = text.size();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = units[i];
        // Only &, < and > need entities in element text; quotes pass through unchanged.
        if (c == u'&') {
            out += "&amp;";
        } else if (c == u'<') {
            out += "&lt;";
        } else if (c == u'>') {
            out += "&gt;";
        } else if (c >= 0x20 && c <= 0x7E) {
            out += char(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
            appendHexReference(out, QChar::surrogateToUcs4(c, units[i + 1]), 6);
            ++i;
        } else {
            appendHexReference(out, c, 4);
        }
    }
}

bool writeSoapRequest(QByteArray& out, const OperationMap& operation, QByteArrayView ns,
                      const CredentialSoapHeader& header, std::span<const SoapValue> inputs) {
    // out is cleared first, so any failure leaves it empty rather than holding a partial envelope.
    out.clear();
    if (inputs.size() != operation.inputs.size())
        return false;
    out += kEnvelopeStart;
    // The header's default namespace and the snp prefix are both set to the service namespace, so
    // Username and Password are in it too.
    out += "<soap:Header xmlns=\"";
    out += ns;
    out += "\"><snp:CredentialSoapHeader xmlns:snp=\"";
    out += ns;
    out += "\">";
    appendStringElement(out, "Username", header.Username);
    appendStringElement(out, "Password", header.Password);
    out += "</snp:CredentialSoapHeader></soap:Header><soap:Body><";
    out += operation.name;
    out += " xmlns=\"";
    out += ns;
    out += "\">";
    // Caller values pair with table entries by position; the count was checked above.
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (!appendInput(out, operation.inputs[i], inputs[i])) {
            out.clear();
            return false;
        }
    }
    out += "</";
    out += operation.name;
    out += "></soap:Body></soap:Envelope>";
    return true;
}
