#include "extras/mail/HeaderEncoding.h"

#include "extras/mail/CMailAddress.h"
#include "extras/mail/MailConstants.h"

#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mail {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kFold[] = "\r\n ";

bool isVisible(uchar byte) {
    return byte > ' ' && byte < 0x7F;
}

bool isAlphaNumeric(uchar byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9');
}

bool isOneOf(uchar byte, const char* set) {
    return byte != 0 && std::strchr(set, byte) != nullptr;
}

// Characters of an atom: a display name made only of these needs no quotes.
bool isAtomChar(uchar byte) {
    return isAlphaNumeric(byte) || isOneOf(byte, "!#$%&'*+-/=?^_`{|}~");
}

bool isTokenChar(uchar byte) {
    return isVisible(byte) && !isOneOf(byte, "()<>@,;:\\\"/[]?=");
}

// Characters a percent-encoded parameter value keeps as they are.
bool isAttributeChar(uchar byte) {
    return isAlphaNumeric(byte) || isOneOf(byte, "!#$&+-.^_`|~");
}

// Inside an address list an encoded word may only hold these as themselves (RFC 2047, 5 (3)).
bool isPhraseSafe(uchar byte) {
    return isAlphaNumeric(byte) || isOneOf(byte, "!*+-/");
}

// In unstructured text every other visible ASCII character but the word's own delimiters.
bool isTextSafe(uchar byte) {
    return isVisible(byte) && byte != '=' && byte != '?' && byte != '_';
}

bool allOf(QByteArrayView value, bool (*test)(uchar)) {
    for (const char c : value) {
        if (!test(static_cast<uchar>(c)))
            return false;
    }
    return true;
}

bool isPrintableOrBlank(uchar byte) {
    return byte == ' ' || isVisible(byte);
}

void appendEscape(QByteArray& out, char prefix, uchar byte) {
    out.append(prefix);
    out.append(kHexDigits[byte >> 4]);
    out.append(kHexDigits[byte & 0x0F]);
}

// End of the character that starts at `at`: a UTF-8 lead byte takes its continuation bytes
// along, so that no encoded word or parameter segment ends inside a character.
qsizetype characterEnd(QByteArrayView text, qsizetype at) {
    qsizetype end = at + 1;
    if (static_cast<uchar>(text[at]) >= 0xC0) {
        while (end < text.size() && end - at < 4 && (static_cast<uchar>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return end;
}

bool isQSafe(uchar byte, bool inPhrase) {
    return inPhrase ? isPhraseSafe(byte) : isTextSafe(byte);
}

// Appends the "Q" encoding of the bytes to the word being built, without a copy of their own.
void appendQEncoded(QByteArray& out, QByteArrayView bytes, bool inPhrase) {
    for (const char c : bytes) {
        const auto byte = static_cast<uchar>(c);
        if (byte == ' ')
            out.append('_');
        else if (isQSafe(byte, inPhrase))
            out.append(c);
        else
            appendEscape(out, '=', byte);
    }
}

QByteArray qEncoded(QByteArrayView bytes, bool inPhrase) {
    QByteArray out;
    appendQEncoded(out, bytes, inPhrase);
    return out;
}

qsizetype qEncodedSize(QByteArrayView bytes, bool inPhrase) {
    qsizetype size = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<uchar>(c);
        size += byte == ' ' || isQSafe(byte, inPhrase) ? 1 : 3;
    }
    return size;
}

QByteArray percentEncoded(QByteArrayView bytes) {
    QByteArray out;
    for (const char c : bytes) {
        const auto byte = static_cast<uchar>(c);
        if (isAttributeChar(byte))
            out.append(c);
        else
            appendEscape(out, '%', byte);
    }
    return out;
}

QByteArray quoted(QByteArrayView value) {
    QByteArray out = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\')
            out.append('\\');
        out.append(c);
    }
    return out + '"';
}

// A piece that fits on a folded line of its own, with room for a ";" or "," after it.
bool fitsOnOwnLine(qsizetype pieceSize) {
    return 1 + pieceSize + 1 <= kMaxHeaderLineLength;
}

// The longest word with the blanks before it but the one a fold may replace: a fold can come
// before any blank of a run, so the rest of the run and the word must fit on a line together.
qsizetype longestWord(QByteArrayView text) {
    qsizetype longest = 0;
    qsizetype start = 0;
    bool inWord = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool blank = text[i] == ' ';
        if (blank && inWord)
            start = i + 1;
        inWord = !blank;
        longest = qMax(longest, i + 1 - start);
    }
    return longest;
}

// ASCII that no reader could take for an encoded word may go out as it is.
bool isPlainAscii(QByteArrayView text) {
    return allOf(text, isPrintableOrBlank) && !text.contains("=?");
}

// Atoms separated by single blanks: readers keep such a name exactly without quotes.
bool isPlainPhrase(QByteArrayView name) {
    if (name.isEmpty() || name.startsWith(' ') || name.endsWith(' ') || name.contains("  ") ||
        name.contains("=?") || !fitsOnOwnLine(longestWord(name)))
        return false;
    for (const char c : name) {
        if (c != ' ' && !isAtomChar(static_cast<uchar>(c)))
            return false;
    }
    return true;
}

} // namespace

QString SingleLineText(const QString& text) {
    QString single;
    single.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        single.append(c < u' ' || c == 0x7F ? QChar(u' ') : text[i]);
    }
    return single;
}

bool IsSafeHostName(QStringView name) {
    if (name.isEmpty() || name.size() > kMaxLocalHostNameLength)
        return false;
    for (const QChar c : name) {
        if (c.unicode() >= 0x80 || !isVisible(static_cast<uchar>(c.unicode())))
            return false;
    }
    return true;
}

bool IsMimeToken(QByteArrayView value) {
    return !value.isEmpty() && allOf(value, isTokenChar);
}

bool IsContentType(QByteArrayView value) {
    const qsizetype slash = value.indexOf('/');
    return slash > 0 && IsMimeToken(value.first(slash)) && IsMimeToken(value.sliced(slash + 1));
}

bool IsSafeHeaderLine(QByteArrayView line) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || line.size() > kMaxHeaderLineLength || !allOf(line.first(colon), isVisible))
        return false;
    for (const char c : line.sliced(colon + 1)) {
        if (c != '\t' && !isPrintableOrBlank(static_cast<uchar>(c)))
            return false;
    }
    return true;
}

bool IsSafeFieldValue(QByteArrayView name, QByteArrayView value) {
    return allOf(value, isVisible) && name.size() + 2 + value.size() <= kMaxHeaderLineLength;
}

HeaderField::HeaderField(QByteArrayView name)
    : m_text(name.toByteArray() + ':')
    , m_lineLimit(kMaxHeaderLineLength) {}

void HeaderField::Append(QByteArrayView piece, Gap gap) {
    Put(piece, gap, kMaxHeaderLineLength);
}

void HeaderField::AppendText(const QString& text, QByteArrayView charset) {
    const QByteArray bytes = SingleLineText(text).toUtf8();
    if (!isPlainAscii(bytes) || !fitsOnOwnLine(longestWord(bytes))) {
        AppendEncodedWords(bytes, charset, false);
        return;
    }
    for (const QByteArrayView word : bytes.split(' '))
        Put(word, Gap::Blank, kMaxHeaderLineLength);
}

void HeaderField::AppendMailboxes(std::span<const CMailAddress> list, QByteArrayView charset) {
    if (list.empty()) {
        Put({}, Gap::Blank, kMaxHeaderLineLength);
        return;
    }
    Gap gap = Gap::Blank;
    for (const CMailAddress& mailbox : list) {
        if (gap == Gap::Fold)
            Put(",", Gap::None, kMaxHeaderLineLength);
        AppendMailbox(mailbox, charset, gap);
        gap = Gap::Fold;
    }
}

void HeaderField::AppendMailbox(const CMailAddress& mailbox, QByteArrayView charset, Gap gap) {
    const QByteArray address = mailbox.Address().toUtf8();
    const QByteArray name = SingleLineText(mailbox.Name()).toUtf8();
    if (name.isEmpty()) {
        Put(address, gap, kMaxHeaderLineLength);
        return;
    }
    const QByteArray quotedName = isPlainAscii(name) ? quoted(name) : QByteArray();
    if (isPlainPhrase(name)) {
        for (const QByteArrayView word : name.split(' ')) {
            Put(word, gap, kMaxHeaderLineLength);
            gap = Gap::Blank;
        }
    } else if (!quotedName.isEmpty() && fitsOnOwnLine(quotedName.size())) {
        Put(quotedName, gap, kMaxHeaderLineLength);
    } else {
        AppendPhrase(name, charset);
    }
    Put("<" + address + '>', Gap::Blank, kMaxHeaderLineLength);
}

void HeaderField::AppendPhrase(QByteArrayView name, QByteArrayView charset) {
    // An encoded word always follows a blank: it may not touch the comma before it.
    // Readers differ on the white space between two encoded words of a display name (the
    // standard drops it, some keep a blank), so a name that fits one word gets one word:
    // the readable q form, else the denser b form.
    const QByteArray open = "=?" + charset.toByteArray();
    const QByteArray qWord = open + "?q?" + qEncoded(name, true) + "?=";
    if (qWord.size() <= kMaxEncodedWordLength) {
        Put(qWord, Gap::Blank, kMaxEncodedLineLength);
        return;
    }
    const QByteArray bWord = open + "?b?" + name.toByteArray().toBase64() + "?=";
    if (bWord.size() <= kMaxEncodedWordLength) {
        Put(bWord, Gap::Blank, kMaxEncodedLineLength);
        return;
    }
    AppendEncodedWords(name, charset, true);
}

void HeaderField::AppendEncodedWords(QByteArrayView text, QByteArrayView charset, bool inPhrase) {
    const QByteArray open = "=?" + charset.toByteArray() + "?q?";
    const qsizetype overhead = open.size() + 2;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype next = characterEnd(text, at);
        QByteArray payload;
        appendQEncoded(payload, text.sliced(at, next - at), inPhrase);
        // The word fills what is left of this line, or a new line when not even one
        // character fits here (Put folds then, as the word is longer than that room).
        qsizetype room = qMin(m_lineLimit, kMaxEncodedLineLength) - LineLength() - 1;
        if (room < overhead + payload.size())
            room = kMaxEncodedLineLength - 1;
        room = qMin(room, kMaxEncodedWordLength) - overhead;
        at = next;
        while (at < text.size()) {
            next = characterEnd(text, at);
            const QByteArrayView character = text.sliced(at, next - at);
            if (payload.size() + qEncodedSize(character, inPhrase) > room)
                break;
            appendQEncoded(payload, character, inPhrase);
            at = next;
        }
        Put(open + payload + "?=", Gap::Blank, kMaxEncodedLineLength);
    }
}

void HeaderField::AppendParameter(QByteArrayView attribute, QByteArrayView utf8Value) {
    Put(";", Gap::None, kMaxHeaderLineLength);
    if (IsMimeToken(utf8Value)) {
        Put(attribute.toByteArray() + '=' + utf8Value.toByteArray(), Gap::Blank,
            kMaxHeaderLineLength);
        return;
    }
    if (isPlainAscii(utf8Value)) {
        const QByteArray piece = attribute.toByteArray() + '=' + quoted(utf8Value);
        if (fitsOnOwnLine(piece.size())) {
            Put(piece, Gap::Blank, kMaxHeaderLineLength);
            return;
        }
    }
    AppendExtendedParameter(attribute, utf8Value);
}

void HeaderField::AppendExtendedParameter(QByteArrayView attribute, QByteArrayView value) {
    // Each piece leaves room on its line for the ";" of a parameter that follows.
    const qsizetype lineLimit = kMaxEncodedLineLength - 1;
    const qsizetype room = lineLimit - 1;
    const QByteArray prefix = QByteArray(kDefaultCharset) + "''";
    const QByteArray whole = attribute.toByteArray() + "*=" + prefix + percentEncoded(value);
    if (whole.size() <= room) {
        Put(whole, Gap::Blank, lineLimit);
        return;
    }
    qsizetype at = 0;
    for (int index = 0; at < value.size(); ++index) {
        QByteArray segment = attribute.toByteArray() + '*' + QByteArray::number(index) + "*=";
        if (index == 0)
            segment += prefix;
        const qsizetype start = segment.size();
        while (at < value.size()) {
            const qsizetype next = characterEnd(value, at);
            const QByteArray more = percentEncoded(value.sliced(at, next - at));
            if (segment.size() > start && segment.size() + more.size() > room)
                break;
            segment += more;
            at = next;
        }
        if (index > 0)
            Put(";", Gap::None, kMaxHeaderLineLength);
        Put(segment, Gap::Blank, lineLimit);
    }
}

void HeaderField::Put(QByteArrayView piece, Gap gap, qsizetype lineLimit) {
    const qsizetype gapSize = gap == Gap::Blank ? 1 : 0;
    // A blank that would not fit (one of a run, with no word after it yet) gives way to a fold
    // as a word does.
    if (gap != Gap::None && LineLength() + gapSize + piece.size() > qMin(m_lineLimit, lineLimit)) {
        m_text += kFold;
        m_lineStart = m_text.size() - 1;
        m_lineLimit = kMaxHeaderLineLength;
    } else if (gapSize > 0) {
        m_text += ' ';
    }
    m_text += piece;
    m_lineLimit = qMin(m_lineLimit, lineLimit);
}

QByteArray HeaderField::Lines() const {
    return m_text + "\r\n";
}

QByteArray FormatMailDate(const QDateTime& localTime) {
    const int biasMinutes = -localTime.offsetFromUtc() / 60;
    return QLocale::c().toString(localTime, u"ddd, dd MMM yyyy HH:mm:ss ").toLatin1() +
           FormatZoneOffset(biasMinutes);
}

QByteArray FormatZoneOffset(int biasMinutes) {
    char zone[16];
    std::snprintf(zone, sizeof zone, "%+.2d%.2d", -biasMinutes / 60, std::abs(biasMinutes % 60));
    return QByteArray(zone);
}

} // namespace mail
