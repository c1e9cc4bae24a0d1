/*
 * Reads a SOAP 1.1 fault body with a streaming SAX handler that checks the structure as it goes
 * and stops at the first element out of shape. The envelope elements are ranked by level and must
 * arrive in the envelope namespace. Each fault field's text is gathered by a collector. The
 * faultcode prefix is resolved against the namespace declarations in scope, which the handler
 * tracks as a stack. readSoapFault accepts the result only when parsing completes and a faultcode
 * was read.
 */
#include "service/SoapFaultReader.h"

#include "service/SaxParser.h"
#include "service/SoapWriter.h"

#include <QByteArray>

#include <array>
#include <vector>

namespace {

// Most namespace declarations kept in scope at once.
constexpr size_t kMaxNamespaceBindings = 1024;

// Levels only rank elements. Envelope elements must climb strictly, so a Body followed by a Header
// (both 2) or a second Envelope fails. Once a field has set the level to 8 or more, no envelope
// element may follow.
struct FaultElement {
    std::string_view name;
    int level;
};

// The envelope elements must arrive in rising level order; the four fault fields each once.
constexpr std::array<FaultElement, 4> kEnvelopeElements = {
    {{"Envelope", 1}, {"Body", 2}, {"Header", 2}, {"Fault", 4}}};
// Field index i is also bit i of m_fieldsSeen and the case number in finishField. faultcode is
// index 0, the bit that finished() tests.
constexpr std::array<FaultElement, 4> kFieldElements = {
    {{"faultcode", 8}, {"faultstring", 16}, {"faultactor", 32}, {"detail", 64}}};

struct FaultCodeName {
    std::string_view name;
    int code;
};
// Names looked up after the faultcode prefix; any other name is still accepted, with code None.
constexpr std::array<FaultCodeName, 4> kFaultCodes = {
    {{"VersionMismatch", SoapFaultInfo::VersionMismatch},
     {"MustUnderstand", SoapFaultInfo::MustUnderstand},
     {"Client", SoapFaultInfo::Client},
     {"Server", SoapFaultInfo::Server}}};

// One prefix declaration, kept while the element that declared it is open.
struct Binding {
    QByteArray prefix;
    QByteArray uri;
};

class FaultHandler : public SaxHandler {
public:
    // Only a faultcode is required; faultstring, faultactor and detail may be absent.
    bool finished() const { return m_fieldsSeen & 1; }
    SoapFaultInfo takeFault() { return std::move(m_fault); }

    void startDocument() override {
        m_fault = SoapFaultInfo();
        m_bindings.clear();
        m_bindingCounts.clear();
        m_lastLevel = 0;
        m_fieldsSeen = 0;
        m_collecting = -1;
        m_skipDepth = 0;
    }

    bool startElement(const SaxElement& element) override {
        // Bindings are pushed first and for every element, even skipped or collected ones, so each
        // endElement's pop matches exactly one push.
        if (!pushBindings(element))
            return false;
        if (m_collecting >= 0)
            return m_collector.startElement(element);
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        for (const FaultElement& known : kEnvelopeElements) {
            if (element.localName() != known.name)
                continue;
            // A known envelope name in another namespace, or out of level order, fails the parse.
            if (element.uri() != kSoapEnvelopeNamespace || known.level <= m_lastLevel)
                return false;
            m_lastLevel = known.level;
            return true;
        }
        for (size_t i = 0; i < kFieldElements.size(); ++i) {
            if (element.localName() != kFieldElements[i].name)
                continue;
            // A repeated field, e.g. a second faultstring, fails the parse.
            if (m_fieldsSeen & (1u << i))
                return false;
            m_fieldsSeen |= 1u << i;
            m_lastLevel = kFieldElements[i].level;
            m_collecting = int(i);
            m_collector.begin();
            return true;
        }
        // An unknown element before any field fails the parse; after a field it is skipped along
        // with its subtree, counted by m_skipDepth.
        if (m_fieldsSeen == 0)
            return false;
        m_skipDepth = 1;
        return true;
    }

    bool endElement(const SaxElement& element) override {
        bool ok = true;
        if (m_collecting >= 0) {
            // finishField runs before popBindings, which keeps faultcode's own declarations
            // visible while its prefix is resolved.
            if (m_collector.endElement(element))
                ok = finishField();
            else
                ok = !m_collector.overflowed();
        } else if (m_skipDepth > 0) {
            --m_skipDepth;
        }
        popBindings();
        return ok;
    }

    bool characters(std::string_view text) override {
        return m_collecting < 0 || m_collector.characters(text);
    }

private:
    bool pushBindings(const SaxElement& element) {
        // The total number of declarations in scope is capped; an element that would pass the cap
        // fails the parse.
        if (m_bindings.size() + size_t(element.namespaceCount()) > kMaxNamespaceBindings)
            return false;
        for (int i = 0; i < element.namespaceCount(); ++i) {
            const std::string_view prefix = element.namespacePrefix(i);
            const std::string_view uri = element.namespaceUri(i);
            m_bindings.push_back({QByteArray(prefix.data(), qsizetype(prefix.size())),
                                  QByteArray(uri.data(), qsizetype(uri.size()))});
        }
        // The count is pushed even when zero, so m_bindingCounts holds one entry per open element.
        m_bindingCounts.push_back(element.namespaceCount());
        return true;
    }

    void popBindings() {
        m_bindings.resize(m_bindings.size() - size_t(m_bindingCounts.back()));
        m_bindingCounts.pop_back();
    }

    QByteArray uriOfPrefix(const QByteArray& prefix) const {
        // Searches from the newest binding, so an inner declaration of a prefix shadows an outer
        // one.
        for (auto it = m_bindings.rbegin(); it != m_bindings.rend(); ++it) {
            if (it->prefix == prefix)
                return it->uri;
        }
        return QByteArray();
    }

    bool finishField() {
        const int field = m_collecting;
        // Cleared first, so later elements and text are no longer routed to the collector.
        m_collecting = -1;
        QString value = m_collector.toString();
        switch (field) {
        case 0:
            if (!readFaultCode(m_collector.text()))
                return false;
            m_fault.codeText = std::move(value);
            return true;
        case 1:
            m_fault.faultString = std::move(value);
            return true;
        case 2:
            m_fault.faultActor = std::move(value);
            return true;
        default:
            m_fault.detail = std::move(value);
            return true;
        }
    }

    // The code is prefix:name with the prefix bound to the envelope namespace where the
    // faultcode element stands (its own declarations are still in scope here).
    bool readFaultCode(std::string_view text) {
        // Example: "soap:Client", with soap bound to the envelope namespace, gives code Client and
        // codeText "soap:Client". "Client" with no colon, or ":Client", fails.
        const size_t colon = text.find(':');
        if (colon == 0 || colon == std::string_view::npos ||
            uriOfPrefix(QByteArray(text.data(), qsizetype(colon))) != kSoapEnvelopeNamespace)
            return false;
        const std::string_view name = text.substr(colon + 1);
        m_fault.code = SoapFaultInfo::None;
        for (const FaultCodeName& known : kFaultCodes) {
            if (name == known.name)
                m_fault.code = known.code;
        }
        return true;
    }

    SoapFaultInfo m_fault;
    SaxTextCollector m_collector;
    std::vector<Binding> m_bindings;
    std::vector<int> m_bindingCounts;
    int m_lastLevel = 0;
    unsigned m_fieldsSeen = 0;
    int m_collecting = -1;
    int m_skipDepth = 0;
};

} // namespace

bool readSoapFault(QByteArrayView body, SoapFaultInfo& fault) {
    FaultHandler handler;
    // An empty body is rejected without parsing.
    if (body.isEmpty() || !parseSax(body, handler) || !handler.finished())
        return false;
    fault = handler.takeFault();
    return true;
}
