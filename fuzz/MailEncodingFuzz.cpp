// libFuzzer entry for the mail encoders, checked by decoding their output again with a small
// decoder of our own: quoted-printable bodies, subjects (encoded words in unstructured text) and
// display names (atoms, quoted strings or encoded words) come back exactly as they went in,
// hold no bare CR or LF and no byte outside 7-bit ASCII, and keep every line within its limit.
// The first byte chooses the encoder, the rest is the text.

#include "extras/mail/CMailAddress.h"
#include "extras/mail/CMailBodyPart.h"
#include "extras/mail/HeaderEncoding.h"
#include "extras/mail/MailConstants.h"
#include "extras/mail/QuotedPrintable.h"

#include <QList>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

constexpr char kCharset[] = "utf-8";
constexpr char kAddress[] = "friend@example.com";

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1; // the encoders write upper-case digits only
}

/// Every CR starts a CR LF and every LF ends one; no byte is 8-bit or a control character
/// other than tab, CR and LF.
void checkSevenBitLines(QByteArrayView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<uchar>(text[i]);
        check(byte < 0x80 && (byte >= ' ' || byte == '\t' || byte == '\r' || byte == '\n') &&
              byte != 0x7F);
        if (byte == '\r')
            check(i + 1 < text.size() && text[i + 1] == '\n');
        if (byte == '\n')
            check(i > 0 && text[i - 1] == '\r');
    }
}

QList<QByteArrayView> linesOf(QByteArrayView text) {
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype end = text.indexOf("\r\n"); end >= 0; end = text.indexOf("\r\n", start)) {
        lines.append(text.sliced(start, end - start));
        start = end + 2;
    }
    lines.append(text.sliced(start));
    return lines;
}

std::optional<QByteArray> decodeQuotedPrintable(QByteArrayView encoded) {
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '=') {
            out.append(encoded[i]);
        } else if (encoded.sliced(i).startsWith("=\r\n")) {
            i += 2;
        } else if (i + 2 < encoded.size() && hexValue(encoded[i + 1]) >= 0 &&
                   hexValue(encoded[i + 2]) >= 0) {
            out.append(char(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2])));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

void checkQuotedPrintable(QByteArrayView input) {
    // The body as a message holds it: every line ending in CR LF, leading dots doubled.
    CMailBodyPart part;
    part.SetText(input);
    const QByteArray& text = part.Text();
    const QByteArray encoded = mail::EncodeQuotedPrintable(text);
    checkSevenBitLines(encoded);
    for (const QByteArrayView line : linesOf(encoded)) {
        check(line.size() <= mail::kQpMaxLineLength);
        // White space at the end of a line may be stripped on the way.
        check(line.isEmpty() || (line.back() != ' ' && line.back() != '\t'));
    }
    const std::optional<QByteArray> decoded = decodeQuotedPrintable(encoded);
    check(decoded && *decoded == text);
}

/// The bytes of one encoded word "=?charset?q?...?=" or "=?charset?b?...?=", or nothing when
/// the token is not one.
std::optional<QByteArray> decodeEncodedWord(QByteArrayView token) {
    if (!token.startsWith("=?") || !token.endsWith("?="))
        return std::nullopt;
    const QByteArrayView inner = token.sliced(2, token.size() - 4);
    const qsizetype first = inner.indexOf('?');
    if (first < 0 || first + 2 >= inner.size() || inner[first + 2] != '?')
        return std::nullopt;
    check(inner.first(first) == QByteArrayView(kCharset));
    const char method = inner[first + 1];
    const QByteArrayView payload = inner.sliced(first + 3);
    check(!payload.contains('?') && !payload.contains(' '));
    if (method == 'b') {
        QByteArray::FromBase64Result result = QByteArray::fromBase64Encoding(
            payload.toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
        check(bool(result));
        return result.decoded;
    }
    check(method == 'q');
    QByteArray out;
    for (qsizetype i = 0; i < payload.size(); ++i) {
        if (payload[i] == '_') {
            out.append(' ');
        } else if (payload[i] == '=') {
            check(i + 2 < payload.size() && hexValue(payload[i + 1]) >= 0 &&
                  hexValue(payload[i + 2]) >= 0);
            out.append(char(hexValue(payload[i + 1]) * 16 + hexValue(payload[i + 2])));
            i += 2;
        } else {
            out.append(payload[i]);
        }
    }
    return out;
}

/// The field's lines within their limits, then its value unfolded (without the name and the
/// colon).
QByteArray unfoldedValue(const QByteArray& field, QByteArrayView name) {
    check(field.startsWith(name.toByteArray() + ':') && field.endsWith("\r\n"));
    const QByteArrayView lines = QByteArrayView(field).chopped(2);
    checkSevenBitLines(lines);
    for (const QByteArrayView line : linesOf(lines)) {
        check(line.size() <=
              (line.contains("=?") ? mail::kMaxEncodedLineLength : mail::kMaxHeaderLineLength));
    }
    QByteArray value = lines.sliced(name.size() + 1).toByteArray();
    // Every line break is a fold: it comes before a blank, and unfolding removes just the break.
    check(!value.contains("\r\n") || value.count("\r\n") == value.count("\r\n "));
    return value.replace("\r\n", "");
}

/// Words separated by single blanks; the blanks between two encoded words do not count.
/// Every encoded word holds whole UTF-8 characters.
QByteArray decodeWords(QByteArrayView text) {
    QByteArray out;
    bool previousEncoded = false;
    bool first = true;
    for (const QByteArray& token : text.toByteArray().split(' ')) {
        const std::optional<QByteArray> word = decodeEncodedWord(token);
        if (word) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString characters = utf8.decode(*word);
            check(!utf8.hasError());
        }
        if (!first && !(word && previousEncoded))
            out.append(' ');
        out.append(word ? *word : token);
        previousEncoded = word.has_value();
        first = false;
    }
    return out;
}

void checkSubject(const QString& text) {
    mail::HeaderField field("Subject");
    field.AppendText(text, kCharset);
    const QByteArray value = unfoldedValue(field.Lines(), "Subject");
    check(value.startsWith(' '));
    check(decodeWords(QByteArrayView(value).sliced(1)) == mail::SingleLineText(text).toUtf8());
}

QByteArray decodeQuoted(QByteArrayView quoted) {
    check(quoted.size() >= 2 && quoted.endsWith('"'));
    QByteArray out;
    for (qsizetype i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] == '\\') {
            ++i;
            check(i + 1 < quoted.size());
        } else {
            check(quoted[i] != '"');
        }
        out.append(quoted[i]);
    }
    return out;
}

void checkDisplayName(const QString& name) {
    const CMailAddress mailbox(name, QString::fromLatin1(kAddress));
    mail::HeaderField field("To");
    field.AppendMailboxes({&mailbox, 1}, kCharset);
    const QByteArray value = unfoldedValue(field.Lines(), "To");
    const QByteArray shown = mail::SingleLineText(name).toUtf8();
    if (shown.isEmpty()) {
        check(value == ' ' + QByteArray(kAddress));
        return;
    }
    const QByteArray address = QByteArray("<") + kAddress + '>';
    check(value.startsWith(' ') && value.endsWith(' ' + address));
    const QByteArrayView phrase =
        QByteArrayView(value).sliced(1, value.size() - address.size() - 2);
    check(!phrase.isEmpty());
    check(phrase.startsWith('"') ? decodeQuoted(phrase) == shown : decodeWords(phrase) == shown);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        checkQuotedPrintable(bytes);
        break;
    case 1:
        checkSubject(QString::fromUtf8(bytes));
        break;
    default:
        checkDisplayName(QString::fromUtf8(bytes));
        break;
    }
    return 0;
}
