#include "service/PlainXmlScanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

/// Deepest nesting scanned; deeper documents go to libxml2, which holds the policy's cap.
constexpr size_t kMaxPlainDepth = 128;
/// Most attributes (namespace declarations among them) on one element.
constexpr size_t kMaxPlainAttributes = 32;
/// Most namespace declarations in scope at once.
constexpr size_t kMaxPlainBindings = 64;
/// Longest name, attribute value, comment or CDATA section scanned (libxml2 has limits of its
/// own for these, far beyond anything an answer holds).
constexpr size_t kMaxPlainNameBytes = 1024;
constexpr size_t kMaxPlainValueBytes = 64 * 1024;
constexpr size_t kMaxPlainSectionBytes = 64 * 1024;
/// Longest version or encoding in an XML declaration.
constexpr size_t kMaxDeclarationValueBytes = 64;
/// Bytes of character data copied in one move.
constexpr size_t kShortRun = 16;
/// Most digits of a character reference.
constexpr int kMaxReferenceDigits = 8;

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

enum ByteClass : unsigned char { Plain = 0, Special = 1 };

/// Bytes of character data that need a look: markup, references, the CDATA end, line ends to
/// normalise, control characters and multi-byte sequences to check.
constexpr std::array<unsigned char, 256> makeTextClasses() {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool special =
            (c < 0x20 && c != '\t' && c != '\n') || c == '<' || c == '&' || c == ']' || c >= 0x80;
        classes[size_t(c)] = special ? Special : Plain;
    }
    return classes;
}

/// Bytes of an attribute value that need a look: white space becomes a space.
constexpr std::array<unsigned char, 256> makeValueClasses() {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool special = c < 0x20 || c == '<' || c == '&' || c == '"' || c == '\'' || c >= 0x80;
        classes[size_t(c)] = special ? Special : Plain;
    }
    return classes;
}

constexpr std::array<unsigned char, 256> kTextClasses = makeTextClasses();
constexpr std::array<unsigned char, 256> kValueClasses = makeValueClasses();

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isXmlChar(uint32_t c) {
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

/// The length of the UTF-8 sequence at p when it encodes a character XML allows; 0 otherwise.
size_t xmlCharLength(const char* p, const char* end) {
    const auto byte = [p](size_t i) { return static_cast<unsigned char>(p[i]); };
    const size_t left = size_t(end - p);
    const auto continuation = [&](size_t i) { return i < left && (byte(i) & 0xC0) == 0x80; };
    const unsigned char c = byte(0);
    if (c >= 0xC2 && c <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        if ((c == 0xE0 && byte(1) < 0xA0) || (c == 0xED && byte(1) >= 0xA0) ||
            (c == 0xEF && byte(1) == 0xBF && byte(2) >= 0xBE))
            return 0; // over-long, a surrogate, or U+FFFE/U+FFFF
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        if ((c == 0xF0 && byte(1) < 0x90) || (c == 0xF4 && byte(1) >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

char* writeUtf8(char* out, uint32_t c) {
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i])
            return false;
    }
    return true;
}

/// Whether the text at p starts with word (a literal); a comparison the compiler unrolls.
template <size_t N>
bool hasAt(const char* p, const char* end, const char (&word)[N]) {
    if (size_t(end - p) < N - 1)
        return false;
    for (size_t i = 0; i + 1 < N; ++i) {
        if (p[i] != word[i])
            return false;
    }
    return true;
}

// Resolves the reference at p (its '&'), writing its text at out; false when it is none of
// the predefined or numeric ones. In an attribute value an ampersand stays "&#38;", as
// libxml2 leaves it when it substitutes no entities. The text is never longer than the
// reference.
/// Where decodeReference() left off: after the reference and after its text; next is null
/// when there was no reference to resolve.
struct Decoded {
    const char* next;
    char* out;
};

Decoded decodeReference(const char* p, const char* end, char* out, bool inAttribute) {
    const char* at = p + 1;
    char character;
    if (at < end && *at == '#') {
        ++at;
        const bool hex = at < end && *at == 'x';
        if (hex)
            ++at;
        uint32_t value = 0;
        int digits = 0;
        for (; at < end && digits <= kMaxReferenceDigits; ++at, ++digits) {
            const char c = *at;
            uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = uint32_t(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                digit = uint32_t(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                digit = uint32_t(c - 'A' + 10);
            else
                break;
            value = value * (hex ? 16 : 10) + digit;
        }
        if (digits == 0 || digits > kMaxReferenceDigits || at == end || *at != ';' ||
            !isXmlChar(value))
            return {nullptr, out};
        p = at + 1;
        if (value != '&' || !inAttribute)
            return {p, writeUtf8(out, value)};
        character = '&';
    } else if (hasAt(at, end, "lt;")) {
        character = '<';
        p = at + 3;
    } else if (hasAt(at, end, "gt;")) {
        character = '>';
        p = at + 3;
    } else if (hasAt(at, end, "amp;")) {
        character = '&';
        p = at + 4;
    } else if (hasAt(at, end, "quot;")) {
        character = '"';
        p = at + 5;
    } else if (hasAt(at, end, "apos;")) {
        character = '\'';
        p = at + 5;
    } else {
        return {nullptr, out};
    }
    if (inAttribute && character == '&') {
        for (const char c : std::string_view("&#38;"))
            *out++ = c;
    } else {
        *out++ = character;
    }
    return {p, out};
}

struct QualifiedName {
    std::string_view whole;
    std::string_view prefix;
    std::string_view localName;
};

/** @short One scan: a cursor over the document, the open elements and the namespace
 * declarations in scope. A member returning false has met what is not plain, or a handler's
 * refusal (m_refused). */
class Scanner {
public:
    Scanner(QByteArrayView document, SaxHandler& handler)
        : m_at(document.data())
        , m_end(document.data() + document.size())
        , m_handler(handler) {}

    PlainXmlScan scan();

private:
    struct OpenElement {
        QualifiedName name;
        std::string_view uri;
        size_t bindingsBefore;
    };
    struct PendingAttribute {
        QualifiedName name;
        std::string_view value; ///< into the document, unless decoded
        bool decoded;
        size_t begin; ///< in m_values when decoded
        size_t end;
    };

    bool readDeclaration();
    void skipSpace();
    bool readName(QualifiedName& name);
    bool readStartTag();
    bool readAttributeValue(PendingAttribute& attribute);
    bool bindNamespaces(size_t bindingsBefore);
    bool resolve(std::string_view prefix, std::string_view* uri) const;
    bool resolveAttributes();
    bool readEndTag();
    bool endElement();
    bool readText();
    bool readComment();
    bool readCData();
    char* textBuffer(size_t size);
    bool deliver(std::string_view text);
    bool refuse();
    template <size_t N>
    bool startsWith(const char (&text)[N]) const;

    const char* m_at;
    const char* m_end;
    SaxHandler& m_handler;
    bool m_refused = false;
    std::vector<OpenElement> m_open;
    std::vector<SaxNamespace> m_bindings;
    std::vector<PendingAttribute> m_pending;
    std::vector<SaxAttribute> m_attributes;
    std::string m_values;
    std::string m_text; ///< a CDATA section with line ends normalised
    /// Decoded character data; references make it shorter than the text they stand in.
    std::unique_ptr<char[]> m_textBuffer;
    size_t m_textCapacity = 0;
};

template <size_t N>
bool Scanner::startsWith(const char (&text)[N]) const {
    return hasAt(m_at, m_end, text);
}

void Scanner::skipSpace() {
    while (m_at < m_end && isSpace(*m_at))
        ++m_at;
}

PlainXmlScan Scanner::scan() {
    const bool read = [this] {
        if (!readDeclaration())
            return false;
        skipSpace();
        if (m_end - m_at < 2 || *m_at != '<' || !isNameStart(m_at[1]) || !readStartTag())
            return false;
        while (!m_open.empty()) {
            if (m_at == m_end)
                return false;
            if (*m_at != '<') {
                if (!readText())
                    return false;
            } else if (m_end - m_at >= 2 && isNameStart(m_at[1])) {
                if (!readStartTag())
                    return false;
            } else if (startsWith("</")) {
                if (!readEndTag())
                    return false;
            } else if (startsWith("<!--")) {
                if (!readComment())
                    return false;
            } else if (startsWith("<![CDATA[")) {
                if (!readCData())
                    return false;
            } else {
                return false;
            }
        }
        skipSpace();
        return m_at == m_end;
    }();
    if (read)
        return PlainXmlScan::Read;
    return m_refused ? PlainXmlScan::Refused : PlainXmlScan::NotPlain;
}

// Nothing, or <?xml version="1.0"?> with at most an encoding that names UTF-8.
bool Scanner::readDeclaration() {
    if (!startsWith("<?xml"))
        return true;
    m_at += 5;
    const auto readPseudoAttribute = [this](std::string_view name, std::string_view* value) {
        const char* const start = m_at;
        skipSpace();
        if (m_at == start || size_t(m_end - m_at) < name.size() ||
            std::string_view(m_at, name.size()) != name) {
            m_at = start;
            return false;
        }
        m_at += name.size();
        skipSpace();
        if (m_at == m_end || *m_at != '=')
            return false;
        ++m_at;
        skipSpace();
        if (m_at == m_end || (*m_at != '"' && *m_at != '\''))
            return false;
        const char quote = *m_at++;
        const char* const valueStart = m_at;
        while (m_at < m_end && *m_at != quote &&
               size_t(m_at - valueStart) < kMaxDeclarationValueBytes)
            ++m_at;
        if (m_at == m_end || *m_at != quote)
            return false;
        *value = std::string_view(valueStart, size_t(m_at - valueStart));
        ++m_at;
        return true;
    };
    std::string_view version;
    if (!readPseudoAttribute("version", &version) || version != "1.0")
        return false;
    std::string_view encoding;
    const char* const beforeEncoding = m_at;
    if (readPseudoAttribute("encoding", &encoding)) {
        if (!equalsIgnoringCase(encoding, "utf-8"))
            return false;
    } else if (m_at != beforeEncoding) {
        return false;
    }
    skipSpace();
    if (!startsWith("?>"))
        return false;
    m_at += 2;
    return true;
}

bool Scanner::readName(QualifiedName& name) {
    const char* const start = m_at;
    const char* colon = nullptr;
    if (m_at == m_end || !isNameStart(*m_at))
        return false;
    ++m_at;
    while (m_at < m_end && (isNameChar(*m_at) || *m_at == ':')) {
        if (*m_at == ':') {
            // One colon, with a name on either side.
            if (colon || m_at + 1 == m_end || !isNameStart(m_at[1]))
                return false;
            colon = m_at;
        }
        ++m_at;
    }
    if (m_at == m_end || size_t(m_at - start) > kMaxPlainNameBytes)
        return false;
    // A name ends at markup or white space; any other byte (non-ASCII) is left to libxml2.
    if (!isSpace(*m_at) && *m_at != '>' && *m_at != '/' && *m_at != '=')
        return false;
    name.whole = std::string_view(start, size_t(m_at - start));
    if (colon) {
        name.prefix = std::string_view(start, size_t(colon - start));
        name.localName = std::string_view(colon + 1, size_t(m_at - colon - 1));
    } else {
        name.prefix = std::string_view();
        name.localName = name.whole;
    }
    return true;
}

bool Scanner::readStartTag() {
    ++m_at; // '<'
    OpenElement element;
    if (!readName(element.name) || m_open.size() >= kMaxPlainDepth)
        return false;
    m_pending.clear();
    m_values.clear();
    bool empty = false;
    for (;;) {
        const char* const beforeSpace = m_at;
        skipSpace();
        if (m_at == m_end)
            return false;
        if (*m_at == '>') {
            ++m_at;
            break;
        }
        if (*m_at == '/') {
            if (!startsWith("/>"))
                return false;
            m_at += 2;
            empty = true;
            break;
        }
        if (m_at == beforeSpace || m_pending.size() == kMaxPlainAttributes)
            return false;
        PendingAttribute attribute{};
        if (!readName(attribute.name))
            return false;
        skipSpace();
        if (m_at == m_end || *m_at != '=')
            return false;
        ++m_at;
        skipSpace();
        if (!readAttributeValue(attribute))
            return false;
        m_pending.push_back(attribute);
    }
    element.bindingsBefore = m_bindings.size();
    if (element.name.prefix == "xml" || element.name.prefix == "xmlns" ||
        !bindNamespaces(element.bindingsBefore) || !resolve(element.name.prefix, &element.uri) ||
        !resolveAttributes())
        return false;
    const SaxElement event(element.name.localName, element.name.prefix, element.uri,
                           std::span(m_bindings).subspan(element.bindingsBefore), m_attributes);
    if (!m_handler.startElement(event))
        return refuse();
    m_open.push_back(element);
    return !empty || endElement();
}

bool Scanner::readAttributeValue(PendingAttribute& attribute) {
    if (m_at == m_end || (*m_at != '"' && *m_at != '\''))
        return false;
    const char quote = *m_at++;
    const char* const start = m_at;
    const char* run = m_at;
    const size_t begin = m_values.size();
    bool decoded = false;
    for (;;) {
        while (m_at < m_end && kValueClasses[static_cast<unsigned char>(*m_at)] == Plain)
            ++m_at;
        if (m_at == m_end || size_t(m_at - start) > kMaxPlainValueBytes)
            return false;
        const char c = *m_at;
        if (c == quote)
            break;
        if (c == '"' || c == '\'') {
            ++m_at;
            continue;
        }
        if (static_cast<unsigned char>(c) >= 0x80) {
            const size_t length = xmlCharLength(m_at, m_end);
            if (length == 0)
                return false;
            m_at += length;
            continue;
        }
        // Tabs and line feeds become spaces; a carriage return is left to libxml2, which
        // joins it with a line feed after it.
        if (c != '&' && c != '\t' && c != '\n')
            return false;
        m_values.append(run, size_t(m_at - run));
        decoded = true;
        if (c == '&') {
            char text[8];
            const Decoded decoded = decodeReference(m_at, m_end, text, true);
            if (!decoded.next)
                return false;
            m_values.append(text, size_t(decoded.out - text));
            m_at = decoded.next;
        } else {
            m_values += ' ';
            ++m_at;
        }
        run = m_at;
    }
    if (decoded) {
        m_values.append(run, size_t(m_at - run));
        attribute.decoded = true;
        attribute.begin = begin;
        attribute.end = m_values.size();
    } else {
        attribute.value = std::string_view(start, size_t(m_at - start));
    }
    ++m_at; // the closing quote
    return true;
}

// Takes the element's declarations into scope, as libxml2 binds them.
bool Scanner::bindNamespaces(size_t bindingsBefore) {
    for (const PendingAttribute& attribute : m_pending) {
        std::string_view prefix;
        if (attribute.name.prefix == "xmlns")
            prefix = attribute.name.localName;
        else if (!attribute.name.prefix.empty() || attribute.name.localName != "xmlns")
            continue;
        const std::string_view uri = attribute.value;
        if (attribute.decoded || uri == kXmlNamespace || uri == kXmlnsNamespace ||
            prefix == "xml" || prefix == "xmlns" ||
            (!attribute.name.prefix.empty() && uri.empty()) ||
            m_bindings.size() == kMaxPlainBindings)
            return false;
        for (size_t i = bindingsBefore; i < m_bindings.size(); ++i) {
            if (m_bindings[i].prefix == prefix)
                return false;
        }
        m_bindings.push_back({prefix, uri});
    }
    return true;
}

// The namespace a prefix stands for (the default one for none); false when it is unbound.
bool Scanner::resolve(std::string_view prefix, std::string_view* uri) const {
    for (auto it = m_bindings.rbegin(); it != m_bindings.rend(); ++it) {
        if (it->prefix == prefix) {
            *uri = it->uri;
            return true;
        }
    }
    *uri = std::string_view();
    return prefix.empty();
}

bool Scanner::resolveAttributes() {
    m_attributes.clear();
    for (const PendingAttribute& pending : m_pending) {
        const QualifiedName& name = pending.name;
        if (name.prefix == "xmlns" || (name.prefix.empty() && name.localName == "xmlns"))
            continue;
        // The default namespace does not apply to attributes.
        std::string_view uri;
        if (name.prefix == "xml" || (!name.prefix.empty() && !resolve(name.prefix, &uri)))
            return false;
        for (const SaxAttribute& before : m_attributes) {
            if (before.localName == name.localName &&
                (before.prefix == name.prefix || (!uri.empty() && before.uri == uri)))
                return false;
        }
        const std::string_view value =
            pending.decoded
                ? std::string_view(m_values).substr(pending.begin, pending.end - pending.begin)
                : pending.value;
        m_attributes.push_back({name.localName, name.prefix, uri, value});
    }
    return true;
}

bool Scanner::readEndTag() {
    m_at += 2; // "</"
    QualifiedName name;
    if (!readName(name) || name.whole != m_open.back().name.whole)
        return false;
    skipSpace();
    if (m_at == m_end || *m_at != '>')
        return false;
    ++m_at;
    return endElement();
}

bool Scanner::endElement() {
    const OpenElement element = m_open.back();
    m_open.pop_back();
    if (!m_handler.endElement(SaxElement(element.name.localName, element.name.prefix, element.uri)))
        return refuse();
    m_bindings.resize(element.bindingsBefore);
    return true;
}

// Character data up to the next markup, with references resolved and line ends normalised;
// handed over in one piece.
bool Scanner::readText() {
    const char* const start = m_at;
    const auto* const end =
        static_cast<const char*>(std::memchr(start, '<', size_t(m_end - start)));
    if (!end)
        return false;
    // Up to the first reference or carriage return the text is handed over as it stands.
    const char* p = start;
    for (;;) {
        while (p < end && kTextClasses[static_cast<unsigned char>(*p)] == Plain)
            ++p;
        if (p == end) {
            m_at = end;
            return deliver(std::string_view(start, size_t(end - start)));
        }
        if (static_cast<unsigned char>(*p) >= 0x80) {
            const size_t length = xmlCharLength(p, end);
            if (length == 0)
                return false;
            p += length;
        } else if (*p == ']') {
            if (hasAt(p, end, "]]>"))
                return false;
            ++p;
        } else if (*p == '&' || *p == '\r') {
            break;
        } else {
            return false;
        }
    }
    // From there it is copied, never growing: a reference is longer than its text.
    char* const first = textBuffer(size_t(end - start) + kShortRun);
    std::memcpy(first, start, size_t(p - start));
    char* out = first + (p - start);
    for (;;) {
        // Runs between references are short: each is copied in one fixed-size move where the
        // document has the bytes for it (the buffer has the room).
        const char* const run = p;
        while (kTextClasses[static_cast<unsigned char>(*p)] == Plain)
            ++p;
        const size_t length = size_t(p - run);
        if (length <= kShortRun && size_t(m_end - run) >= kShortRun)
            std::memcpy(out, run, kShortRun);
        else
            std::memcpy(out, run, length);
        out += length;
        if (p == end)
            break;
        const char c = *p;
        if (c == '&') {
            const Decoded decoded = decodeReference(p, end, out, false);
            if (!decoded.next)
                return false;
            p = decoded.next;
            out = decoded.out;
        } else if (c == '\r') {
            *out++ = '\n';
            ++p;
            if (p < end && *p == '\n')
                ++p;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            const size_t length = xmlCharLength(p, end);
            if (length == 0)
                return false;
            std::memcpy(out, p, length);
            out += length;
            p += length;
        } else if (c == ']') {
            if (hasAt(p, end, "]]>"))
                return false;
            *out++ = *p++;
        } else {
            return false;
        }
    }
    m_at = end;
    return deliver(std::string_view(first, size_t(out - first)));
}

char* Scanner::textBuffer(size_t size) {
    if (size > m_textCapacity) {
        m_textCapacity = std::max(size, 2 * m_textCapacity);
        m_textBuffer = std::make_unique_for_overwrite<char[]>(m_textCapacity);
    }
    return m_textBuffer.get();
}

// A comment says nothing to a reader; it is only checked.
bool Scanner::readComment() {
    m_at += 4; // "<!--"
    const char* const start = m_at;
    for (;;) {
        if (m_at == m_end || size_t(m_at - start) > kMaxPlainSectionBytes)
            return false;
        const unsigned char c = static_cast<unsigned char>(*m_at);
        if (c == '-' && startsWith("--")) {
            if (!startsWith("-->"))
                return false;
            m_at += 3;
            return true;
        }
        if (c >= 0x80) {
            const size_t length = xmlCharLength(m_at, m_end);
            if (length == 0)
                return false;
            m_at += length;
        } else if (c < 0x20 && !isSpace(char(c))) {
            return false;
        } else {
            ++m_at;
        }
    }
}

bool Scanner::readCData() {
    m_at += 9; // "<![CDATA["
    const char* const start = m_at;
    const char* run = m_at;
    bool decoded = false;
    m_text.clear();
    for (;;) {
        if (m_at == m_end || size_t(m_at - start) > kMaxPlainSectionBytes)
            return false;
        const unsigned char c = static_cast<unsigned char>(*m_at);
        if (c == ']' && startsWith("]]>"))
            break;
        if (c >= 0x80) {
            const size_t length = xmlCharLength(m_at, m_end);
            if (length == 0)
                return false;
            m_at += length;
        } else if (c == '\r') {
            m_text.append(run, size_t(m_at - run));
            decoded = true;
            m_text += '\n';
            ++m_at;
            if (m_at < m_end && *m_at == '\n')
                ++m_at;
            run = m_at;
        } else if (c < 0x20 && c != '\t' && c != '\n') {
            return false;
        } else {
            ++m_at;
        }
    }
    const char* const end = m_at;
    m_at += 3; // "]]>"
    if (!decoded)
        return deliver(std::string_view(run, size_t(end - run)));
    m_text.append(run, size_t(end - run));
    return deliver(m_text);
}

bool Scanner::deliver(std::string_view text) {
    if (text.empty())
        return true;
    SaxTextCollector* collector = m_handler.textCollector();
    if (!(collector ? collector->characters(text) : m_handler.characters(text)))
        return refuse();
    return true;
}

bool Scanner::refuse() {
    m_refused = true;
    return false;
}

} // namespace

PlainXmlScan scanPlainXml(QByteArrayView document, SaxHandler& handler) {
    Scanner scanner(document, handler);
    return scanner.scan();
}
