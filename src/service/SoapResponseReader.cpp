/*
 * Reads a SOAP response into one operation's outputs with a SAX state machine. read points the
 * handler at the operation and the output vector, and startDocument sizes the outputs to the
 * operation. The states then walk the Envelope, an optional Header whose children are skipped, the
 * Body and one wrapper element. Each child of the wrapper is matched by local name to an output
 * and its text converted by type. Parsing succeeds only if the wrapper closes with every int and
 * boolean output seen. On any failure the outputs are reset to empty entries, so no partial values
 * remain.
 */
#include "service/SoapResponseReader.h"

#include "service/SoapWriter.h"

#include <climits>

namespace {

// Only these two exact spellings count as true for mustUnderstand and xsi:nil.
bool isTrue(std::string_view value) {
    return value == "1" || value == "true";
}

bool isSpace(char c) {
    // Space plus tab, line feed, vertical tab, form feed and carriage return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A 64-bit decimal read with leading white space and a sign; nothing may follow the digits
// and the value must fit in 32 bits. No text at all reads as 0.
bool parseInt(std::string_view text, int* value) {
    if (text.empty()) {
        *value = 0;
        return true;
    }
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t digitsStart = i;
    long long magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Clamping at 2^32 keeps a long digit run from overflowing long long, and any clamped
        // value then fails the 32-bit range check. "99999999999" fails this way, while
        // "-2147483648" gives exactly INT_MIN and passes.
        if (magnitude > 1LL << 32)
            magnitude = 1LL << 32;
    }
    // Rejects a bare sign and any trailing character, including trailing space: "12 " fails.
    if (i == digitsStart || i != text.size())
        return false;
    const long long result = negative ? -magnitude : magnitude;
    if (result < INT_MIN || result > INT_MAX)
        return false;
    *value = int(result);
    return true;
}

// No white space is skipped and no case is folded, and an empty text fails, unlike an empty int.
bool parseBoolean(std::string_view text, bool* value) {
    if (text == "1" || text == "true") {
        *value = true;
        return true;
    }
    if (text == "0" || text == "false") {
        *value = false;
        return true;
    }
    return false;
}

} // namespace

bool SoapResponseReader::read(QByteArrayView body, const OperationMap& operation,
                              std::vector<SoapOutput>& outputs) {
    m_operation = &operation;
    m_outputs = &outputs;
    // Success also needs the Done state, which is reached only when the wrapper closes with the
    // required outputs read.
    const bool ok = !body.isEmpty() && parseSax(body, *this) && m_state == State::Done;
    collectTextInto(nullptr);
    // The pointers are cleared so the reader keeps no reference to the caller's operation or
    // vector after read returns.
    m_operation = nullptr;
    m_outputs = nullptr;
    if (!ok)
        outputs.assign(operation.outputs.size(), SoapOutput{});
    return ok;
}

void SoapResponseReader::startDocument() {
    m_outputs->assign(m_operation->outputs.size(), SoapOutput{});
    m_state = State::Start;
    m_skipDepth = 0;
    collectTextInto(nullptr);
}

bool SoapResponseReader::startElement(const SaxElement& element) {
    const bool envelopeName = element.uri() == kSoapEnvelopeNamespace &&
                              (element.localName() == "Envelope" ||
                               element.localName() == "Header" || element.localName() == "Body");
    switch (m_state) {
    case State::Start:
        // Before the Envelope, a Header or Body fails, while elements from other namespaces pass
        // without a change of state.
        if (envelopeName && element.localName() != "Envelope")
            return false;
        if (envelopeName)
            m_state = State::Envelope;
        return true;
    case State::Envelope:
    case State::HeadersDone:
        if (!envelopeName)
            return true;
        if (element.localName() == "Body") {
            m_state = State::Body;
            return true;
        }
        // Header is allowed only straight after Envelope; a Header after HeadersDone, or a second
        // Envelope, fails.
        if (element.localName() == "Header" && m_state == State::Envelope) {
            m_state = State::Headers;
            return true;
        }
        return false;
    case State::Headers: {
        // No header is read from a response, but one the server insists on cannot be ignored.
        std::string_view mustUnderstand;
        // Each header child is skipped whole, unless it carries mustUnderstand set to true.
        if (element.findAttribute(kSoapEnvelopeNamespace, "mustUnderstand", &mustUnderstand) &&
            isTrue(mustUnderstand))
            return false;
        m_resumeState = State::Headers;
        m_skipDepth = 1;
        m_state = State::Skip;
        return true;
    }
    // The first element inside Body is taken as the operation's wrapper, whatever its name.
    case State::Body:
        m_state = State::Parameters;
        return true;
    case State::Parameters:
        return startOutput(element);
    case State::Value:
        // Only a string output may contain markup, which the collector absorbs; a nested element
        // in an int or boolean value fails.
        if (m_operation->outputs[m_current].type != SoapType::String)
            return false;
        return m_collector.startElement(element);
    case State::Skip:
        ++m_skipDepth;
        return true;
    case State::Done:
        // The body holds one wrapper; anything after it is a stray.
        return false;
    }
    return false;
}

bool SoapResponseReader::endElement(const SaxElement& element) {
    switch (m_state) {
    case State::Headers:
        // Header children end in the Skip state, so the only end seen here is the Header's own.
        if (!element.is(kSoapEnvelopeNamespace, "Header"))
            return false;
        m_state = State::HeadersDone;
        return true;
    case State::Parameters:
        // This end is the wrapper's, so the required outputs are checked here.
        if (!allRequiredRead())
            return false;
        m_state = State::Done;
        return true;
    case State::Value:
        // Until the collector reports the value element closed, an end tag belongs to nested
        // markup; parsing goes on unless the collector overflowed.
        if (!m_collector.endElement(element))
            return !m_collector.overflowed();
        m_state = State::Parameters;
        collectTextInto(nullptr);
        return finishOutput();
    case State::Skip:
        // The depth count returns to m_resumeState only at the end of the outermost skipped
        // element.
        if (--m_skipDepth == 0)
            m_state = m_resumeState;
        return true;
    default:
        return true;
    }
}

bool SoapResponseReader::characters(std::string_view text) {
    if (m_state == State::Value)
        return m_collector.characters(text);
    return true;
}

bool SoapResponseReader::startOutput(const SaxElement& element) {
    const std::span<const MapEntry> params = m_operation->outputs;
    size_t index = 0;
    // Matched by local name only, and the first entry with that name wins.
    while (index < params.size() && element.localName() != params[index].name)
        ++index;
    // An unknown name or a second copy of the same output fails the parse.
    if (index == params.size() || (*m_outputs)[index].present)
        return false;
    SoapOutput& output = (*m_outputs)[index];
    std::string_view nil;
    if (element.findAttribute(kXmlSchemaInstanceNamespace, "nil", &nil) && isTrue(nil)) {
        if (params[index].type != SoapType::String)
            return false;
        // A nil string stays null; marking it seen still catches a second copy.
        output.present = true;
        output.value = QString();
        m_resumeState = State::Parameters;
        m_skipDepth = 1;
        m_state = State::Skip;
        return true;
    }
    // m_current records which output finishOutput fills when the value ends.
    m_current = index;
    m_collector.begin();
    m_state = State::Value;
    collectTextInto(&m_collector);
    return true;
}

bool SoapResponseReader::finishOutput() {
    SoapOutput& output = (*m_outputs)[m_current];
    const std::string_view text = m_collector.text();
    // Example for GetUserListOnline: "<totalCount>42</totalCount>" stores int 42 at index 1 and
    // marks it present.
    switch (m_operation->outputs[m_current].type) {
    case SoapType::Int: {
        int value = 0;
        if (!parseInt(text, &value))
            return false;
        output.value = value;
        break;
    }
    case SoapType::Boolean: {
        bool value = false;
        if (!parseBoolean(text, &value))
            return false;
        output.value = value;
        break;
    }
    case SoapType::String: {
        output.value = m_collector.toString();
        break;
    }
    }
    output.present = true;
    return true;
}

bool SoapResponseReader::allRequiredRead() const {
    for (size_t i = 0; i < m_operation->outputs.size(); ++i) {
        // String outputs may be missing; every int and boolean output must have been read.
        if (m_operation->outputs[i].type != SoapType::String && !(*m_outputs)[i].present)
            return false;
    }
    return true;
}
