#include "service/ResultDocument.h"

#include "service/XmlPolicy.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace {

/// What a read gathers from each element with the record tag.
struct Target {
    const char* tag;
    size_t recordLimit;
    int fieldSlots;
    /// False: the record's child nodes become its fields. True: the record's whole text
    /// becomes its only field.
    bool wholeText;
};

bool isBlank(const std::string& text) {
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

/** @short Reads records in one streaming pass, with the same results as a DOM loaded without
 * blank text nodes: libxml2 drops such white space by looking at the current node's first and
 * last child, so the reader keeps a light stand-in node for each open element inside a record
 * that records only whether those children are text. */
class StreamingReader {
public:
    StreamingReader();
    ~StreamingReader();
    StreamingReader(const StreamingReader&) = delete;
    StreamingReader& operator=(const StreamingReader&) = delete;

    /// True when the document is well-formed; records then holds what was read.
    bool read(const QString& xml, const Target& target, std::vector<DocumentRecord>& records);

private:
    struct OpenRecord {
        /// Where the next text goes: nowhere, into a field element, or into a text or CDATA
        /// child of the record that later text or CDATA may still extend.
        enum class State { Between, InElement, InText, InCData };
        size_t index = 0;
        int depth = 0;
        int field = 0;
        State state = State::Between;
        std::string text;
    };

    static StreamingReader& of(void* context);
    static void onStartElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                               const xmlChar*, int, const xmlChar**, int, int, const xmlChar**);
    static void onEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*);
    static void onCharacters(void* context, const xmlChar* text, int length);
    static void onBlanks(void*, const xmlChar*, int);
    static void onCData(void* context, const xmlChar* text, int length);
    static void onComment(void* context, const xmlChar* text);
    static void onProcessingInstruction(void* context, const xmlChar*, const xmlChar* data);
    static xmlSAXHandler makeHandler();

    bool prepareParser();
    void startElement(const xmlChar* localName, const xmlChar* prefix);
    void endElement();
    void characters(std::string_view text);
    void cdata(std::string_view text);
    void markupChild(std::string_view text);
    void noteChild(int depth, bool text);
    void append(OpenRecord& record, std::string_view text);
    void openNode(OpenRecord& record, OpenRecord::State state);
    void closeNode(OpenRecord& record);
    void storeField(OpenRecord& record);
    void storeNode(OpenRecord& record, std::string_view text);
    void finishRecord(OpenRecord& record);
    OpenRecord& top() { return m_open[m_openCount - 1]; }
    void fail();

    xmlParserCtxt* m_ctxt = nullptr;
    const Target* m_target = nullptr;
    const xmlChar* m_tag = nullptr;
    std::vector<DocumentRecord>* m_records = nullptr;
    std::vector<OpenRecord> m_open; // the first m_openCount are open; the rest keep buffers
    size_t m_openCount = 0;
    std::vector<xmlNode> m_standIns; // by depth, for the open elements inside records
    xmlNode m_textChild{};
    xmlNode m_otherChild{};
    int m_depth = 0;
    size_t m_gathered = 0;
    bool m_failed = false;
};

StreamingReader::StreamingReader()
    : m_standIns(size_t(kMaxXmlDepth) + 1) {
    m_textChild.type = XML_TEXT_NODE;
    m_otherChild.type = XML_ELEMENT_NODE;
}

StreamingReader::~StreamingReader() {
    xmlFreeParserCtxt(m_ctxt);
}

StreamingReader& StreamingReader::of(void* context) {
    return *static_cast<StreamingReader*>(static_cast<xmlParserCtxt*>(context)->_private);
}

void StreamingReader::onStartElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                                     const xmlChar*, int, const xmlChar**, int, int,
                                     const xmlChar**) {
    of(context).startElement(localName, prefix);
}

void StreamingReader::onEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    of(context).endElement();
}

void StreamingReader::onCharacters(void* context, const xmlChar* text, int length) {
    of(context).characters(std::string_view(reinterpret_cast<const char*>(text), size_t(length)));
}

// White space the parser judged ignorable: a DOM loaded without blank nodes has no node for it.
void StreamingReader::onBlanks(void*, const xmlChar*, int) {}

void StreamingReader::onCData(void* context, const xmlChar* text, int length) {
    of(context).cdata(std::string_view(reinterpret_cast<const char*>(text), size_t(length)));
}

void StreamingReader::onComment(void* context, const xmlChar* text) {
    of(context).markupChild(reinterpret_cast<const char*>(text));
}

void StreamingReader::onProcessingInstruction(void* context, const xmlChar*, const xmlChar* data) {
    of(context).markupChild(data ? reinterpret_cast<const char*>(data) : "");
}

xmlSAXHandler StreamingReader::makeHandler() {
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.startElementNs = onStartElement;
    sax.endElementNs = onEndElement;
    sax.characters = onCharacters;
    // A handler of its own makes the parser sort out ignorable white space.
    sax.ignorableWhitespace = onBlanks;
    sax.cdataBlock = onCData;
    sax.comment = onComment;
    sax.processingInstruction = onProcessingInstruction;
    return sax;
}

bool StreamingReader::prepareParser() {
    if (m_ctxt)
        return true;
    m_ctxt = xmlNewParserCtxt();
    static const xmlSAXHandler handler = makeHandler();
    if (!configureXmlParser(m_ctxt, handler, this, XmlInput::DecodedText)) {
        xmlFreeParserCtxt(m_ctxt);
        m_ctxt = nullptr;
        return false;
    }
    return true;
}

bool StreamingReader::read(const QString& xml, const Target& target,
                           std::vector<DocumentRecord>& records) {
    QByteArray utf8 = xml.toUtf8();
    // The parser takes a NUL character for the end of the text (content cut short there is
    // not well-formed). Cutting the text at the first one keeps that and keeps the parser from
    // reading leading NULs as the mark of some other encoding.
    if (const qsizetype nul = utf8.indexOf('\0'); nul >= 0)
        utf8.truncate(nul);
    if (utf8.isEmpty() || utf8.size() > INT_MAX || !prepareParser())
        return false;
    // Element names come from the parser's dictionary, so the tag is found by its address.
    m_tag = xmlDictLookup(m_ctxt->dict, reinterpret_cast<const xmlChar*>(target.tag), -1);
    if (!m_tag)
        return false;
    m_target = &target;
    m_records = &records;
    m_openCount = 0;
    m_depth = 0;
    m_gathered = 0;
    m_failed = false;
    // Parses the whole document even when every record wanted has been read: one that is not
    // well-formed further on still fails as a whole.
    xmlDoc* doc = xmlCtxtReadMemory(m_ctxt, utf8.constData(), int(utf8.size()), nullptr, nullptr,
                                    xmlParseOptions(XmlInput::DecodedText));
    xmlFreeDoc(doc);
    const bool ok = m_ctxt->wellFormed && !m_failed;
    m_ctxt->node = nullptr;
    m_target = nullptr;
    m_records = nullptr;
    if (xmlDictGetUsage(m_ctxt->dict) > kMaxParserDictionaryBytes) {
        xmlFreeParserCtxt(m_ctxt);
        m_ctxt = nullptr;
    }
    return ok;
}

void StreamingReader::startElement(const xmlChar* localName, const xmlChar* prefix) {
    const int depth = ++m_depth;
    if (m_failed)
        return;
    if (depth > kMaxXmlDepth) {
        fail();
        return;
    }
    if (m_openCount) {
        noteChild(depth - 1, false);
        OpenRecord& record = top();
        if (!m_target->wholeText && record.depth == depth - 1)
            openNode(record, OpenRecord::State::InElement);
    }
    // Tag names are matched as written: a prefixed name never matches.
    if (!prefix && m_records->size() < m_target->recordLimit && localName == m_tag) {
        if (m_openCount == m_open.size())
            m_open.emplace_back();
        OpenRecord& record = m_open[m_openCount++];
        record.index = m_records->size();
        record.depth = depth;
        record.field = 0;
        record.state =
            m_target->wholeText ? OpenRecord::State::InElement : OpenRecord::State::Between;
        record.text.clear();
        m_records->emplace_back();
        m_records->back().fields.resize(size_t(m_target->fieldSlots));
    }
    if (m_openCount) {
        xmlNode& standIn = m_standIns[size_t(depth)];
        standIn.type = XML_ELEMENT_NODE;
        standIn.children = nullptr;
        standIn.last = nullptr;
        m_ctxt->node = &standIn;
    }
}

void StreamingReader::endElement() {
    const int depth = m_depth--;
    if (!m_openCount || m_failed)
        return;
    if (top().depth == depth) {
        finishRecord(top());
        --m_openCount;
    }
    if (m_openCount) {
        OpenRecord& record = top();
        if (!m_target->wholeText && record.depth == depth - 1 &&
            record.state == OpenRecord::State::InElement) {
            storeField(record);
            record.state = OpenRecord::State::Between;
        }
        m_ctxt->node = &m_standIns[size_t(depth - 1)];
    } else {
        m_ctxt->node = nullptr;
    }
}

void StreamingReader::characters(std::string_view text) {
    if (!m_openCount || m_failed)
        return;
    noteChild(m_depth, true);
    for (size_t i = 0; i < m_openCount; ++i) {
        OpenRecord& record = m_open[i];
        // Text right after text joins it, as a DOM keeps one text node.
        if (!m_target->wholeText && record.depth == m_depth &&
            record.state != OpenRecord::State::InText)
            openNode(record, OpenRecord::State::InText);
        append(record, text);
    }
}

void StreamingReader::cdata(std::string_view text) {
    if (!m_openCount || m_failed)
        return;
    noteChild(m_depth, false);
    for (size_t i = 0; i < m_openCount; ++i) {
        OpenRecord& record = m_open[i];
        // A section is a field of its own, blank or empty, but one right after another (white
        // space that does not count between them) joins it, as in a DOM.
        if (!m_target->wholeText && record.depth == m_depth &&
            record.state != OpenRecord::State::InCData)
            openNode(record, OpenRecord::State::InCData);
        append(record, text);
    }
}

void StreamingReader::markupChild(std::string_view text) {
    if (!m_openCount || m_failed)
        return;
    noteChild(m_depth, false);
    // Comments and processing instructions are fields of their own but no part of any text.
    OpenRecord& record = top();
    if (!m_target->wholeText && record.depth == m_depth)
        storeNode(record, text);
}

void StreamingReader::noteChild(int depth, bool text) {
    xmlNode& parent = m_standIns[size_t(depth)];
    xmlNode* child = text ? &m_textChild : &m_otherChild;
    if (!parent.children)
        parent.children = child;
    parent.last = child;
}

void StreamingReader::append(OpenRecord& record, std::string_view text) {
    // Text of fields past the record's slots is never kept.
    if (record.state == OpenRecord::State::Between || record.field >= m_target->fieldSlots)
        return;
    m_gathered += text.size();
    if (m_gathered > kMaxGatheredTextBytes) {
        fail();
        return;
    }
    record.text.append(text);
}

void StreamingReader::openNode(OpenRecord& record, OpenRecord::State state) {
    closeNode(record);
    record.state = state;
    record.text.clear();
}

void StreamingReader::closeNode(OpenRecord& record) {
    const OpenRecord::State state = record.state;
    record.state = OpenRecord::State::Between;
    // A DOM reports white space between the fields as text nodes, which do not count.
    if (state == OpenRecord::State::InCData ||
        (state == OpenRecord::State::InText && !isBlank(record.text)))
        storeField(record);
}

void StreamingReader::storeField(OpenRecord& record) {
    if (record.field < m_target->fieldSlots)
        (*m_records)[record.index].fields[size_t(record.field)] =
            QString::fromUtf8(record.text.data(), qsizetype(record.text.size()));
    ++record.field;
}

void StreamingReader::storeNode(OpenRecord& record, std::string_view text) {
    closeNode(record);
    if (record.field < m_target->fieldSlots)
        (*m_records)[record.index].fields[size_t(record.field)] =
            QString::fromUtf8(text.data(), qsizetype(text.size()));
    ++record.field;
}

void StreamingReader::finishRecord(OpenRecord& record) {
    if (m_target->wholeText)
        storeField(record);
    else
        closeNode(record);
}

void StreamingReader::fail() {
    m_failed = true;
    xmlStopParser(m_ctxt);
}

// One reader per thread keeps its parser and buffers between documents.
bool readRecords(const QString& xml, const Target& target, std::vector<DocumentRecord>& records) {
    thread_local StreamingReader reader;
    return reader.read(xml, target, records);
}

} // namespace

DocumentShape documentShape(DocumentKind kind) {
    switch (kind) {
    case DocumentKind::ThreadList:
        return {"ForumPosts", SIZE_MAX, 7};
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

QString DocumentRecord::text(int field) const {
    if (field < 0 || size_t(field) >= fields.size())
        return QString();
    return fields[size_t(field)];
}

int DocumentRecord::number(int field) const {
    return atoiLike(text(field));
}

ResultDocument readResultDocument(const QString& xml, DocumentKind kind) {
    const DocumentShape shape = documentShape(kind);
    const Target target{shape.recordTag, shape.recordLimit, shape.fieldSlots, false};
    ResultDocument result;
    result.loaded = readRecords(xml, target, result.records);
    if (!result.loaded)
        result.records.clear();
    return result;
}

std::optional<int> readUserId(const QString& userDocument) {
    const Target target{"PKID", 1, 1, true};
    std::vector<DocumentRecord> records;
    if (!readRecords(userDocument, target, records) || records.empty())
        return std::nullopt;
    return atoiLike(records.front().fields.front());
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
