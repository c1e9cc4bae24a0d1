/*
 * Parses an XML string into a libxml2 tree and reads it the plain way, as a reference reading.
 * load() is the single parsing path for read() and userId(), so both see the same tree or neither
 * does. Records are unprefixed elements with the kind's record tag, collected depth-first in
 * document order. Each record's fields are the texts of its child nodes, one per slot. The user ID
 * is the first unprefixed PKID element's text, passed through atoiLike.
 */
#include "DomReference.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>

namespace reference {

namespace {

// Lets DocPtr free the tree with xmlFreeDoc on every return path.
struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

DocPtr load(const QString& xml) {
    const QByteArray utf8 = xml.toUtf8();
    xmlParserCtxt* ctxt = xmlNewParserCtxt();
    // NOBLANKS drops whitespace-only text so indentation takes no field slot, NONET forbids
    // network loads, and IGNORE_ENC ignores any encoding declaration because the bytes always come
    // from toUtf8.
    DocPtr doc(xmlCtxtReadMemory(ctxt, utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                 XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_NOERROR |
                                     XML_PARSE_NOWARNING | XML_PARSE_COMPACT |
                                     XML_PARSE_IGNORE_ENC));
    // Copied before the context is freed, since the flag lives in the context.
    const bool wellFormed = ctxt->wellFormed;
    xmlFreeParserCtxt(ctxt);
    // A document that has an internal or external DTD is refused like a malformed one, so read()
    // returns a Reading with loaded false.
    if (!doc || !wellFormed || doc->intSubset || doc->extSubset)
        return nullptr;
    return doc;
}

void collect(xmlNode* node, const char* tag, std::vector<xmlNode*>& found) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        // A match is stored before its children are visited, giving document order; a
        // default-namespace PKID matches, a prefixed x:PKID does not.
        if ((!node->ns || !node->ns->prefix) &&
            std::strcmp(reinterpret_cast<const char*>(node->name), tag) == 0)
            found.push_back(node);
        collect(node->children, tag, found);
    }
}

QString textOf(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

std::optional<int> userIdOf(xmlDoc* doc) {
    std::vector<xmlNode*> found;
    collect(xmlDocGetRootElement(doc), "PKID", found);
    if (found.empty())
        return std::nullopt;
    // Only the first PKID in document order counts.
    return atoiLike(textOf(found.front()));
}

} // namespace

Reading read(const QString& xml, DocumentKind kind) {
    Reading result;
    const DocPtr doc = load(xml);
    if (!doc)
        return result;
    result.loaded = true;
    result.userId = userIdOf(doc.get());
    const DocumentShape shape = documentShape(kind);
    std::vector<xmlNode*> found;
    collect(xmlDocGetRootElement(doc.get()), shape.recordTag, found);
    // Matches past recordLimit are ignored.
    for (size_t i = 0; i < found.size() && i < shape.recordLimit; ++i) {
        // Slots are preset to empty strings, so a record with fewer children than fieldSlots keeps
        // its trailing slots empty.
        std::vector<QString> record(size_t(shape.fieldSlots));
        int field = 0;
        for (xmlNode* child = found[i]->children; child && field < shape.fieldSlots;
             child = child->next) {
            // Any blank text node left after NOBLANKS is skipped; comments and other non-blank
            // nodes still take a slot.
            if (child->type == XML_TEXT_NODE && xmlIsBlankNode(child))
                continue;
            record[size_t(field++)] = textOf(child);
        }
        result.records.push_back(record);
    }
    return result;
}

std::optional<int> userId(const QString& xml) {
    const DocPtr doc = load(xml);
    return doc ? userIdOf(doc.get()) : std::nullopt;
}

} // namespace reference
