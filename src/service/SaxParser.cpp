#include "service/SaxParser.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h> // xmlCreateMemoryParserCtxt

#include <climits>
#include <cstring>

namespace {

std::string_view view(const unsigned char* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

std::string_view view(const unsigned char* begin, const unsigned char* end) {
    return std::string_view(reinterpret_cast<const char*>(begin), size_t(end - begin));
}

struct Session {
    SaxHandler* handler;
    xmlParserCtxt* ctxt;
    int depth = 0;
    bool failed = false;

    void fail() {
        failed = true;
        xmlStopParser(ctxt);
    }
};

Session& sessionOf(void* context) {
    return *static_cast<Session*>(static_cast<xmlParserCtxt*>(context)->_private);
}

void onStartElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                    const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                    int attributeCount, int, const xmlChar** attributes) {
    Session& session = sessionOf(context);
    if (session.failed)
        return;
    if (++session.depth > kMaxXmlDepth) {
        session.fail();
        return;
    }
    const SaxElement element(localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                             attributes);
    if (!session.handler->startElement(element))
        session.fail();
}

void onEndElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                  const xmlChar* uri) {
    Session& session = sessionOf(context);
    if (session.failed)
        return;
    --session.depth;
    const SaxElement element(localName, prefix, uri, 0, nullptr, 0, nullptr);
    if (!session.handler->endElement(element))
        session.fail();
}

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

SaxElement::SaxElement(const unsigned char* localName, const unsigned char* prefix,
                       const unsigned char* uri, int namespaceCount,
                       const unsigned char** namespaces, int attributeCount,
                       const unsigned char** attributes)
    : m_localName(view(localName))
    , m_prefix(view(prefix))
    , m_uri(view(uri))
    , m_namespaceCount(namespaceCount)
    , m_namespaces(namespaces)
    , m_attributeCount(attributeCount)
    , m_attributes(attributes) {}

bool SaxElement::is(std::string_view uri, std::string_view localName) const {
    return m_localName == localName && m_uri == uri;
}

std::string_view SaxElement::namespacePrefix(int i) const {
    return view(m_namespaces[2 * i]);
}

std::string_view SaxElement::namespaceUri(int i) const {
    return view(m_namespaces[2 * i + 1]);
}

std::string_view SaxElement::attributeLocalName(int i) const {
    return view(m_attributes[5 * i]);
}

std::string_view SaxElement::attributePrefix(int i) const {
    return view(m_attributes[5 * i + 1]);
}

std::string_view SaxElement::attributeUri(int i) const {
    return view(m_attributes[5 * i + 2]);
}

std::string_view SaxElement::rawAttributeValue(int i) const {
    return view(m_attributes[5 * i + 3], m_attributes[5 * i + 4]);
}

void SaxElement::appendAttributeValue(QByteArray& out, int i) const {
    // Without entity substitution the parser leaves each ampersand as "&#38;"; every other
    // reference is already resolved.
    static constexpr std::string_view kAmpersand = "&#38;";
    std::string_view value = rawAttributeValue(i);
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
    for (int i = 0; i < m_attributeCount; ++i) {
        if (attributeLocalName(i) == localName && attributeUri(i) == uri) {
            *value = rawAttributeValue(i);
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
    if (document.isEmpty() || document.size() > INT_MAX)
        return false;
    xmlParserCtxt* ctxt = xmlCreateMemoryParserCtxt(document.data(), int(document.size()));
    Session session{&handler, ctxt};
    if (!configureXmlParser(ctxt, kSaxHandler, &session, XmlInput::EncodedBytes)) {
        xmlFreeParserCtxt(ctxt);
        return false;
    }
    xmlParseDocument(ctxt);
    const bool ok = ctxt->wellFormed && !session.failed;
    // Entity declarations make the parser build a document of its own even for SAX, for
    // example after a broken XML declaration has silenced the refusal of the document type;
    // the document is the caller's to free.
    xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);
    return ok;
}

void SaxTextCollector::begin() {
    m_text.clear();
    m_depth = 0;
    m_overflowed = false;
}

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

bool SaxTextCollector::endElement(const SaxElement& element) {
    if (m_depth == 0)
        return true;
    --m_depth;
    m_markup.clear();
    m_markup += "</";
    element.appendQualifiedName(m_markup);
    m_markup += '>';
    characters(std::string_view(m_markup.constData(), size_t(m_markup.size())));
    return false;
}

bool SaxTextCollector::characters(std::string_view text) {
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
