#include "service/ResultDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <memory>

namespace {

struct KindShape {
    const char* recordTag;
    size_t recordLimit;
    int fieldSlots;
};

constexpr size_t kAllRecords = SIZE_MAX;

KindShape shapeOf(DocumentKind kind) {
    switch (kind) {
    case DocumentKind::ThreadList:
        return {"ForumPosts", kAllRecords, 7};
    case DocumentKind::Thread:
        return {"ForumPost", 1, 23};
    case DocumentKind::User:
        return {"User", 1, 18};
    case DocumentKind::ExpertList:
        return {"User", 100, 8};
    case DocumentKind::ContactList:
        return {"User", 20, 6};
    case DocumentKind::MessageList:
        return {"Message", 10, 7};
    case DocumentKind::ScoreList:
        return {"User", 7, 4};
    }
    return {"", 0, 0};
}

// Entities are not substituted, no DTD is loaded, nothing is fetched; libxml2's own depth
// limit stays in force because XML_PARSE_HUGE is not set.
constexpr int kDocumentParseOptions = XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_NOERROR |
                                      XML_PARSE_NOWARNING | XML_PARSE_COMPACT;

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

struct CtxtFree {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

DocPtr loadDocument(const QString& xml) {
    const QByteArray utf8 = xml.toUtf8();
    if (utf8.size() > INT_MAX)
        return nullptr;
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        return nullptr;
    // The text is already decoded: an encoding named in its declaration is ignored.
    DocPtr doc(xmlCtxtReadMemory(ctxt.get(), utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                 kDocumentParseOptions | XML_PARSE_IGNORE_ENC));
    if (!doc || !ctxt->wellFormed || doc->intSubset || doc->extSubset)
        return nullptr;
    return doc;
}

bool hasTag(const xmlNode* node, const char* tag) {
    // Tag names are matched as written, prefix included.
    return node->type == XML_ELEMENT_NODE && (!node->ns || !node->ns->prefix) &&
           std::strcmp(reinterpret_cast<const char*>(node->name), tag) == 0;
}

// Visits the elements named tag in document order until visit returns false.
template <typename Visit>
void forEachElement(xmlNode* root, const char* tag, Visit visit) {
    xmlNode* node = root;
    while (node) {
        if (hasTag(node, tag) && !visit(node))
            return;
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node && !node->next && node != root)
            node = node->parent;
        if (!node || node == root)
            return;
        node = node->next;
    }
}

QString fromXml(const xmlChar* text) {
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

QString nodeText(const xmlNode* node) {
    // Most fields hold one piece of text: read it in place instead of gathering a copy.
    const xmlNode* only = node->type == XML_ELEMENT_NODE ? node->children : node;
    if (only && !only->next &&
        (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE))
        return fromXml(only->content);
    xmlChar* content = xmlNodeGetContent(node);
    if (!content)
        return QString();
    QString text = fromXml(content);
    xmlFree(content);
    return text;
}

bool isWhiteSpaceText(const xmlNode* node) {
    return node->type == XML_TEXT_NODE && xmlIsBlankNode(node);
}

DocumentRecord readRecord(const xmlNode* record, int fieldSlots) {
    DocumentRecord result;
    result.fields.resize(size_t(fieldSlots));
    int field = 0;
    for (const xmlNode* child = record->children; child && field < fieldSlots;
         child = child->next) {
        if (isWhiteSpaceText(child))
            continue;
        result.fields[size_t(field++)] = nodeText(child);
    }
    return result;
}

} // namespace

QString DocumentRecord::text(int field) const {
    if (field < 0 || size_t(field) >= fields.size())
        return QString();
    return fields[size_t(field)];
}

int DocumentRecord::number(int field) const {
    return atoiLike(text(field));
}

ResultDocument readResultDocument(const QString& xml, DocumentKind kind) {
    ResultDocument result;
    const DocPtr doc = loadDocument(xml);
    if (!doc)
        return result;
    result.loaded = true;
    const KindShape shape = shapeOf(kind);
    forEachElement(xmlDocGetRootElement(doc.get()), shape.recordTag, [&](xmlNode* record) {
        result.records.push_back(readRecord(record, shape.fieldSlots));
        return result.records.size() < shape.recordLimit;
    });
    return result;
}

std::optional<int> readUserId(const QString& userDocument) {
    const DocPtr doc = loadDocument(userDocument);
    if (!doc)
        return std::nullopt;
    std::optional<int> id;
    forEachElement(xmlDocGetRootElement(doc.get()), "PKID", [&](xmlNode* pkid) {
        id = atoiLike(nodeText(pkid));
        return false;
    });
    return id;
}

int atoiLike(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > -(long long)INT_MIN)
            value = -(long long)INT_MIN;
    }
    if (negative)
        return int(-value);
    return value > INT_MAX ? INT_MAX : int(value);
}
