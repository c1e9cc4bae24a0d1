#pragma once

#include "service/XmlPolicy.h"

#include <QByteArray>
#include <QByteArrayView>

#include <QString>

#include <span>
#include <string>
#include <string_view>

/// A namespace declaration made on an element (prefix empty for the default one).
struct SaxNamespace {
    std::string_view prefix;
    std::string_view uri;
};

/// An attribute of an element; the value as the parser left it (see rawAttributeValue()).
struct SaxAttribute {
    std::string_view localName;
    std::string_view prefix;
    std::string_view uri;
    std::string_view rawValue;
};

/** @short One element event as the parser reports it: names as UTF-8 views into the
 * parser's buffers, valid only during the callback. */
class SaxElement {
public:
    SaxElement(std::string_view localName, std::string_view prefix, std::string_view uri,
               std::span<const SaxNamespace> namespaces = {},
               std::span<const SaxAttribute> attributes = {});

    std::string_view localName() const { return m_localName; }
    std::string_view prefix() const { return m_prefix; }
    std::string_view uri() const { return m_uri; }
    bool is(std::string_view uri, std::string_view localName) const;

    /// Namespace declarations made on this element (prefix empty for the default one).
    int namespaceCount() const { return int(m_namespaces.size()); }
    std::string_view namespacePrefix(int i) const;
    std::string_view namespaceUri(int i) const;

    int attributeCount() const { return int(m_attributes.size()); }
    std::string_view attributeLocalName(int i) const;
    std::string_view attributePrefix(int i) const;
    std::string_view attributeUri(int i) const;
    /// The value as the parser left it: an ampersand may still stand as "&#38;".
    std::string_view rawAttributeValue(int i) const;
    /// Appends the attribute's value with every reference resolved.
    void appendAttributeValue(QByteArray& out, int i) const;
    /// The value of the attribute with this namespace and local name, if present.
    bool findAttribute(std::string_view uri, std::string_view localName,
                       std::string_view* value) const;

    /// Appends prefix:localName, or the local name alone.
    void appendQualifiedName(QByteArray& out) const;

private:
    std::string_view m_localName;
    std::string_view m_prefix;
    std::string_view m_uri;
    std::span<const SaxNamespace> m_namespaces;
    std::span<const SaxAttribute> m_attributes;
};

class SaxTextCollector;

/** @short What a SAX pass reports; a handler returns false to fail the parse. */
class SaxHandler {
public:
    /// Called before the first event of a pass; a document may be read more than once (see
    /// parseSax()), so the handler forgets everything an earlier pass told it.
    virtual void startDocument() = 0;
    virtual bool startElement(const SaxElement& element) = 0;
    virtual bool endElement(const SaxElement& element) = 0;
    virtual bool characters(std::string_view text) = 0;

    /// Where character data goes instead of characters() while the handler collects it.
    SaxTextCollector* textCollector() const { return m_textCollector; }

protected:
    ~SaxHandler() = default;
    /// Sends character data straight to collector (nullptr: to characters() again). A string
    /// result arrives in hundreds of pieces, one for each escaped markup character.
    void collectTextInto(SaxTextCollector* collector) { m_textCollector = collector; }

private:
    SaxTextCollector* m_textCollector = nullptr;
};

/// One namespace-aware read of a whole document held in memory, read as wire bytes under the
/// XML policy (XmlPolicy.h; SOAP forbids the document type declaration it refuses). True when
/// the document is well-formed, not nested deeper than kMaxXmlDepth, and the handler accepted
/// every event. A document in the plain form answers take is read by scanPlainXml(); any other
/// is read again from its start by libxml2 (parseSaxWithLibxml2()). Character data may arrive
/// in pieces of any size: a handler joins what it gathers.
bool parseSax(QByteArrayView document, SaxHandler& handler);

/// The same read by libxml2 alone: every document it takes, in any encoding.
bool parseSaxWithLibxml2(QByteArrayView document, SaxHandler& handler);

/** @short Gathers an element's content into text: character data as delivered, nested
 * elements re-created as markup (qualified names, attributes as name="value", nothing
 * escaped again). The caller forwards events from the element's own start on. */
class SaxTextCollector {
public:
    /// Starts collecting for a new element (its own start tag is not written).
    void begin();
    /// False when the nesting or the size limit is passed.
    bool startElement(const SaxElement& element);
    /// True when this end tag closes the collected element itself; after a nested one the
    /// caller checks overflowed().
    bool endElement(const SaxElement& element);
    bool characters(std::string_view text);
    /// The collected UTF-8 text (kept between elements so its buffer is reused).
    std::string_view text() const { return m_text; }
    QString toString() const;
    bool overflowed() const { return m_overflowed; }

private:
    std::string m_text;
    QByteArray m_markup;
    int m_depth = 0;
    bool m_overflowed = false;
};
