#include "service/ResultDocument.h"

#include "service/XmlPolicy.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

/** @short What one read keeps: the text of every field read, back to back, and two small
 * tables. Chunked tables grow without copying, so no growth step ever holds a table twice. */
struct DocumentStorage {
    struct Record {
        quint32 firstField = 0; ///< index of its first field in fieldEnds
        quint32 fieldCount = 0; ///< fields read, at most the kind's slots
    };
    std::deque<Record> records;
    /// Where each field's text ends in text; it starts where the field before it ends. A
    /// record's fields are stored together, in order.
    std::deque<quint32> fieldEnds;
    std::string text;
};

namespace {

/// UTF-16 units converted per step.
constexpr qsizetype kEncodeStep = 4096;
/// Texts up to this many UTF-16 units are converted in one step.
constexpr qsizetype kDirectConversionChars = 64 * 1024;

/// What a read gathers from each element with the record tag.
struct Target {
    const char* tag;
    size_t recordLimit;
    int fieldSlots;
    /// False: the record's child nodes become its fields. True: the record's whole text
    /// becomes its only field.
    bool wholeText;
};

bool isBlank(std::string_view text) {
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

/// Room a reader's buffers keep between documents.
constexpr size_t kKeptBufferBytes = 64 * 1024;

/// The text as UTF-8 up to its first NUL character, in a buffer of its own size (a plain
/// conversion sets aside three bytes for every character and keeps them while the parser runs).
/// The parser takes a NUL for the end of the text (content cut short there is not
/// well-formed); cutting the text at the first one keeps that, and keeps the parser from
/// reading leading NULs as the mark of some other encoding.
QByteArray utf8UpToNul(const QString& xml) {
    const qsizetype nul = xml.indexOf(QChar(u'\0'));
    const QStringView text = QStringView(xml).first(nul < 0 ? xml.size() : nul);
    // Small texts take the library's conversion as it is: the room it sets aside is small.
    if (text.size() <= kDirectConversionChars)
        return text.toUtf8();
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            length += 1;
        } else if (c < 0x800) {
            length += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            length += 4;
            ++i;
        } else if (QChar::isSurrogate(c)) {
            length += 1; // a lone one becomes '?'
        } else {
            length += 3;
        }
    }
    QByteArray utf8;
    utf8.reserve(length);
    // Steps never split a surrogate pair, so each converts on its own as within the whole.
    for (qsizetype at = 0; at < text.size();) {
        qsizetype count = std::min(kEncodeStep, text.size() - at);
        if (at + count < text.size() && text[at + count - 1].isHighSurrogate())
            --count;
        utf8.append(text.sliced(at, count).toUtf8());
        at += count;
    }
    return utf8;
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

    /// True when the document is well-formed; storage then holds what was read.
    bool read(const QString& xml, const Target& target, DocumentStorage& storage);

private:
    struct OpenRecord {
        /// Where the next text goes: nowhere, into a field element, or into a text or CDATA
        /// child of the record that later text or CDATA may still extend.
        enum class State { Between, InElement, InText, InCData };
        size_t index = 0;
        int depth = 0;
        int field = 0;
        State state = State::Between;
        /// The text of the fields stored so far, then that of the open node from nodeStart.
        /// The record goes into the storage in one piece when it ends, so the fields of an
        /// enclosing record stay together even when records nest.
        std::string text;
        size_t nodeStart = 0;
        std::vector<quint32> fieldEnds; ///< in text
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
    void keepField(OpenRecord& record);
    OpenRecord& top() { return m_open[m_openCount - 1]; }
    void fail();

    xmlParserCtxt* m_ctxt = nullptr;
    const Target* m_target = nullptr;
    const xmlChar* m_tag = nullptr;
    DocumentStorage* m_storage = nullptr;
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

bool StreamingReader::read(const QString& xml, const Target& target, DocumentStorage& storage) {
    const QByteArray utf8 = utf8UpToNul(xml);
    if (utf8.isEmpty() || utf8.size() > INT_MAX || !prepareParser())
        return false;
    // Element names come from the parser's dictionary, so the tag is found by its address.
    m_tag = xmlDictLookup(m_ctxt->dict, reinterpret_cast<const xmlChar*>(target.tag), -1);
    if (!m_tag)
        return false;
    m_target = &target;
    m_storage = &storage;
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
    m_storage = nullptr;
    // The buffers stay for the next document, but not the room a large one needed.
    for (OpenRecord& record : m_open) {
        if (record.text.capacity() > kKeptBufferBytes)
            std::string().swap(record.text);
    }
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
    if (!prefix && m_storage->records.size() < m_target->recordLimit && localName == m_tag) {
        if (m_openCount == m_open.size())
            m_open.emplace_back();
        OpenRecord& record = m_open[m_openCount++];
        record.index = m_storage->records.size();
        record.depth = depth;
        record.field = 0;
        record.state =
            m_target->wholeText ? OpenRecord::State::InElement : OpenRecord::State::Between;
        record.text.clear();
        record.nodeStart = 0;
        record.fieldEnds.clear();
        m_storage->records.emplace_back();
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
}

void StreamingReader::closeNode(OpenRecord& record) {
    const OpenRecord::State state = record.state;
    record.state = OpenRecord::State::Between;
    // A DOM reports white space between the fields as text nodes, which do not count.
    if (state == OpenRecord::State::InCData ||
        (state == OpenRecord::State::InText &&
         !isBlank(std::string_view(record.text).substr(record.nodeStart))))
        storeField(record);
    else
        record.text.resize(record.nodeStart);
}

void StreamingReader::storeField(OpenRecord& record) {
    // Text of fields past the record's slots was never gathered.
    if (record.field < m_target->fieldSlots)
        keepField(record);
    ++record.field;
}

void StreamingReader::storeNode(OpenRecord& record, std::string_view text) {
    closeNode(record);
    if (record.field < m_target->fieldSlots) {
        record.text.append(text);
        keepField(record);
    }
    ++record.field;
}

void StreamingReader::keepField(OpenRecord& record) {
    record.fieldEnds.push_back(quint32(record.text.size()));
    record.nodeStart = record.text.size();
}

void StreamingReader::finishRecord(OpenRecord& record) {
    if (m_target->wholeText)
        storeField(record);
    else
        closeNode(record);
    DocumentStorage& storage = *m_storage;
    // Offsets are 32 bits: more text than that is more than any answer can carry.
    const size_t base = storage.text.size();
    if (base + record.text.size() > UINT32_MAX) {
        fail();
        return;
    }
    storage.records[record.index] = {quint32(storage.fieldEnds.size()),
                                     quint32(record.fieldEnds.size())};
    storage.text.append(record.text);
    for (const quint32 end : record.fieldEnds)
        storage.fieldEnds.push_back(quint32(base + end));
}

void StreamingReader::fail() {
    m_failed = true;
    xmlStopParser(m_ctxt);
}

QString fieldText(const DocumentStorage& storage, size_t index, int field) {
    const DocumentStorage::Record& record = storage.records[index];
    if (field < 0 || quint32(field) >= record.fieldCount)
        return QString();
    const size_t at = size_t(record.firstField) + size_t(field);
    const size_t begin = at == 0 ? 0 : storage.fieldEnds[at - 1];
    return QString::fromUtf8(storage.text.data() + begin, qsizetype(storage.fieldEnds[at] - begin));
}

// One reader per thread keeps its parser and buffers between documents.
std::shared_ptr<DocumentStorage> readRecords(const QString& xml, const Target& target) {
    thread_local StreamingReader reader;
    auto storage = std::make_shared<DocumentStorage>();
    if (!reader.read(xml, target, *storage))
        return nullptr;
    return storage;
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

DocumentRecord::DocumentRecord(std::shared_ptr<const DocumentStorage> storage, size_t index)
    : m_storage(std::move(storage))
    , m_index(index) {}

QString DocumentRecord::text(int field) const {
    return m_storage ? fieldText(*m_storage, m_index, field) : QString();
}

int DocumentRecord::number(int field) const {
    return atoiLike(text(field));
}

DocumentRecords::DocumentRecords(std::shared_ptr<const DocumentStorage> storage)
    : m_storage(std::move(storage)) {}

size_t DocumentRecords::size() const {
    return m_storage ? m_storage->records.size() : 0;
}

bool DocumentRecords::empty() const {
    return size() == 0;
}

DocumentRecord DocumentRecords::operator[](size_t index) const {
    return DocumentRecord(m_storage, index);
}

DocumentRecord DocumentRecords::front() const {
    return (*this)[0];
}

DocumentRecord DocumentRecords::back() const {
    return (*this)[size() - 1];
}

size_t DocumentRecords::heldBytes() const {
    if (!m_storage)
        return 0;
    return m_storage->records.size() * sizeof(DocumentStorage::Record) +
           m_storage->fieldEnds.size() * sizeof(quint32) + m_storage->text.capacity();
}

DocumentRecords::const_iterator DocumentRecords::begin() const {
    return const_iterator(this, 0);
}

DocumentRecords::const_iterator DocumentRecords::end() const {
    return const_iterator(this, size());
}

DocumentRecords::const_iterator::const_iterator(const DocumentRecords* records, size_t index)
    : m_records(records)
    , m_index(index) {}

DocumentRecord DocumentRecords::const_iterator::operator*() const {
    return (*m_records)[m_index];
}

DocumentRecords::const_iterator& DocumentRecords::const_iterator::operator++() {
    ++m_index;
    return *this;
}

DocumentRecords::const_iterator DocumentRecords::const_iterator::operator++(int) {
    const const_iterator before = *this;
    ++m_index;
    return before;
}

bool DocumentRecords::const_iterator::operator==(const const_iterator& other) const {
    return m_records == other.m_records && m_index == other.m_index;
}

ResultDocument readResultDocument(const QString& xml, DocumentKind kind) {
    const DocumentShape shape = documentShape(kind);
    const Target target{shape.recordTag, shape.recordLimit, shape.fieldSlots, false};
    ResultDocument result;
    std::shared_ptr<DocumentStorage> storage = readRecords(xml, target);
    result.loaded = storage != nullptr;
    if (storage)
        result.records = DocumentRecords(std::move(storage));
    return result;
}

std::optional<int> readUserId(const QString& userDocument) {
    const Target target{"PKID", 1, 1, true};
    const std::shared_ptr<DocumentStorage> storage = readRecords(userDocument, target);
    if (!storage || storage->records.empty())
        return std::nullopt;
    return atoiLike(fieldText(*storage, 0, 0));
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
