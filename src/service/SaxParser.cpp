/*
 * Runs one namespace-aware SAX read of an in-memory document and turns parser callbacks into
 * SaxElement events for a SaxHandler. parseSax tries the plain-form scanner first and falls back
 * to libxml2, whose callbacks share a Session holding the handler, the nesting depth and a failure
 * flag. A handler returning false, or nesting past kMaxXmlDepth, stops the parser and makes the
 * read fail. SaxTextCollector is a handler-side helper that rebuilds an element's content, nested
 * markup included, as one UTF-8 string under a size cap.
 */
#include "service/SaxParser.h"

#include "service/PlainXmlScanner.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h> // xmlCreateMemoryParserCtxt

#include <climits>
#include <cstring>
#include <vector>

namespace {

std::string_view view(const unsigned char* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

std::string_view view(const unsigned char* begin, const unsigned char* end) {
    return std::string_view(reinterpret_cast<const char*>(begin), size_t(end - begin));
}

// Per-parse state shared by every callback; it lives on parseSaxWithLibxml2's stack for the length
// of one xmlParseDocument call.
struct Session {
    SaxHandler* handler;
    xmlParserCtxt* ctxt;
    int depth = 0;
    bool failed = false;
    /// The declarations and attributes of the element being reported, as views.
    std::vector<SaxNamespace> namespaces;
    std::vector<SaxAttribute> attributes;

    // The flag is checked at the top of each callback so that no further event reaches the handler
    // once the parse has failed.
    void fail() {
        failed = true;
        xmlStopParser(ctxt);
    }
};

// Reads the Session back from the context's _private pointer.
Session& sessionOf(void* context) {
    return *static_cast<Session*>(static_cast<xmlParserCtxt*>(context)->_private);
}

void onStartElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                    const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                    int attributeCount, int, const xmlChar** attributes) {
    Session& session = sessionOf(context);
    if (session.failed)
        return;
    // Depth is counted before anything is reported, so an element one level past kMaxXmlDepth is
    // never passed to the handler.
    if (++session.depth > kMaxXmlDepth) {
        session.fail();
        return;
    }
    // The vectors are cleared and reused for each element. The spans in SaxElement point into
    // them, so they stay valid only until the next start event.
    session.namespaces.clear();
    for (int i = 0; i < namespaceCount; ++i)
        session.namespaces.push_back({view(namespaces[2 * i]), view(namespaces[2 * i + 1])});
    session.attributes.clear();
    for (int i = 0; i < attributeCount; ++i) {
        // libxml2 gives five pointers per attribute: local name, prefix, URI, and the start and
        // end of the value, which is not NUL-terminated.
        const xmlChar** attribute = attributes + 5 * i;
        session.attributes.push_back({view(attribute[0]), view(attribute[1]), view(attribute[2]),
                                      view(attribute[3], attribute[4])});
    }
    const SaxElement element(view(localName), view(prefix), view(uri), session.namespaces,
                             session.attributes);
    if (!session.handler->startElement(element))
        session.fail();
}

void onEndElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                  const xmlChar* uri) {
    Session& session = sessionOf(context);
    if (session.failed)
        return;
    --session.depth;
    const SaxElement element(view(localName), view(prefix), view(uri));
    if (!session.handler->endElement(element))
        session.fail();
}

// Text goes to the collector while one is set, and to the handler's own characters() only
// otherwise.
void onCharacters(void* context, const xmlChar* text, int length) {
    Session& session = sessionOf(context);
    if (session.failed)
        return;
    const std::string_view piece(reinterpret_cast<const char*>(text), size_t(length));
    SaxTextCollector* collector = session.handler->textCollector();
    if (!(collector ? collector->characters(piece) : session.handler->characters(piece)))
        session.fail();
}

xmlSAXHandler makeHandler() {
    xmlSAXHandler sax;
    // Zeroing leaves every callback not set below null, so libxml2 skips those events.
    std::memset(&sax, 0, sizeof sax);
    sax.startElementNs = onStartElement;
    sax.endElementNs = onEndElement;
    // White space and CDATA sections are text like any other to a SOAP reader.
    sax.characters = onCharacters;
    sax.ignorableWhitespace = onCharacters;
    sax.cdataBlock = onCharacters;
    return sax;
}

const xmlSAXHandler kSaxHandler = makeHandler();

} // namespace

SaxElement::SaxElement(std::string_view localName, std::string_view prefix, std::string_view uri,
                       std::span<const SaxNamespace> namespaces,
                       std::span<const SaxAttribute> attributes)
    : m_localName(localName)
    , m_prefix(prefix)
    , m_uri(uri)
    , m_namespaces(namespaces)
    , m_attributes(attributes) {}

bool SaxElement::is(std::string_view uri, std::string_view localName) const {
    return m_localName == localName && m_uri == uri;
}

std::string_view SaxElement::namespacePrefix(int i) const {
    return m_namespaces[size_t(i)].prefix;
}

std::string_view SaxElement::namespaceUri(int i) const {
    return m_namespaces[size_t(i)].uri;
}

std::string_view SaxElement::attributeLocalName(int i) const {
    return m_attributes[size_t(i)].localName;
}

std::string_view SaxElement::attributePrefix(int i) const {
    return m_attributes[size_t(i)].prefix;
}

std::string_view SaxElement::attributeUri(int i) const {
    return m_attributes[size_t(i)].uri;
}

std::string_view SaxElement::rawAttributeValue(int i) const {
    return m_attributes[size_t(i)].rawValue;
}

// For example, a raw value of a&#38;b is appended as a&b.
void SaxElement::appendAttributeValue(QByteArray& out, int i) const {
    // Without entity substitution the parser leaves each ampersand as "&#38;"; every other
    // reference is already resolved.
    static constexpr std::string_view kAmpersand = "&#38;";
    std::string_view value = rawAttributeValue(i);
    // Each pass appends the text before the match plus one '&', then drops the match, so the
    // search always starts in text not yet copied.
    for (size_t at = value.find(kAmpersand); at != std::string_view::npos;
         at = value.find(kAmpersand)) {
        out.append(value.data(), qsizetype(at));
        out += '&';
        value.remove_prefix(at + kAmpersand.size());
    }
    out.append(value.data(), qsizetype(value.size()));
}

bool SaxElement::findAttribute(std::string_view uri, std::string_view localName,
                               std::string_view* value) const {
    for (const SaxAttribute& attribute : m_attributes) {
        if (attribute.localName == localName && attribute.uri == uri) {
            *value = attribute.rawValue;
            return true;
        }
    }
    return false;
}

void SaxElement::appendQualifiedName(QByteArray& out) const {
    if (!m_prefix.empty()) {
        out.append(m_prefix.data(), qsizetype(m_prefix.size()));
        out += ':';
    }
    out.append(m_localName.data(), qsizetype(m_localName.size()));
}

bool parseSax(QByteArrayView document, SaxHandler& handler) {
    // Empty input is refused. The size cap exists because libxml2 takes the length as an int.
    if (document.isEmpty() || document.size() > INT_MAX)
        return false;
    // startDocument runs here and again in parseSaxWithLibxml2, so a handler that saw part of the
    // document from the scanner starts clean for the second pass.
    handler.startDocument();
    switch (scanPlainXml(document, handler)) {
    case PlainXmlScan::Read:
        return true;
    case PlainXmlScan::Refused:
        return false;
    case PlainXmlScan::NotPlain:
        break;
    }
    return parseSaxWithLibxml2(document, handler);
}

bool parseSaxWithLibxml2(QByteArrayView document, SaxHandler& handler) {
    if (document.isEmpty() || document.size() > INT_MAX)
        return false;
    handler.startDocument();
    xmlParserCtxt* ctxt = xmlCreateMemoryParserCtxt(document.data(), int(document.size()));
    Session session{&handler, ctxt, 0, false, {}, {}};
    if (!configureXmlParser(ctxt, kSaxHandler, &session, XmlInput::EncodedBytes)) {
        xmlFreeParserCtxt(ctxt);
        return false;
    }
    xmlParseDocument(ctxt);
    // Both conditions are needed: libxml2 can finish well-formed after the handler has already
    // failed and stopped it.
    const bool ok = ctxt->wellFormed && !session.failed;
    // Entity declarations make the parser build a document of its own even for SAX, for
    // example after a broken XML declaration has silenced the refusal of the document type;
    // the document is the caller's to free.
    xmlFreeDoc(ctxt->myDoc);
    // Clearing the pointer keeps xmlFreeParserCtxt from touching the freed document.
    ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);
    return ok;
}

void SaxTextCollector::begin() {
    m_text.clear();
    m_depth = 0;
    m_overflowed = false;
}

// m_depth counts open nested elements. The start tag is written in full to m_markup, then charged
// against the size limit like any text.
bool SaxTextCollector::startElement(const SaxElement& element) {
    ++m_depth;
    m_markup.clear();
    m_markup += '<';
    element.appendQualifiedName(m_markup);
    for (int i = 0; i < element.attributeCount(); ++i) {
        m_markup += ' ';
        const std::string_view prefix = element.attributePrefix(i);
        if (!prefix.empty()) {
            m_markup.append(prefix.data(), qsizetype(prefix.size()));
            m_markup += ':';
        }
        const std::string_view name = element.attributeLocalName(i);
        m_markup.append(name.data(), qsizetype(name.size()));
        m_markup += "=\"";
        element.appendAttributeValue(m_markup, i);
        m_markup += '"';
    }
    m_markup += '>';
    return characters(std::string_view(m_markup.constData(), size_t(m_markup.size())));
}

// Depth zero means this end tag closes the collected element itself, which is not written.
// Example: after begin(), the sequence <b>, x, </b> takes depth 1 to 0 and returns false; the
// element's own end tag then returns true.
bool SaxTextCollector::endElement(const SaxElement& element) {
    if (m_depth == 0)
        return true;
    --m_depth;
    m_markup.clear();
    m_markup += "</";
    element.appendQualifiedName(m_markup);
    m_markup += '>';
    // The size result is ignored here; the caller reads overflowed() after a false return.
    characters(std::string_view(m_markup.constData(), size_t(m_markup.size())));
    return false;
}

bool SaxTextCollector::characters(std::string_view text) {
    // The check comes before the append, so an overflowing piece adds nothing. Example: with a
    // limit of 10 and 8 bytes held, a 3-byte piece is refused and the 8 bytes stay.
    if (m_text.size() + text.size() > size_t(kMaxCollectedTextBytes)) {
        m_overflowed = true;
        return false;
    }
    m_text.append(text);
    return true;
}

QString SaxTextCollector::toString() const {
    // An empty element still gives a string, only an empty one.
    if (m_text.empty())
        return QStringLiteral("");
    return QString::fromUtf8(m_text.data(), qsizetype(m_text.size()));
}
