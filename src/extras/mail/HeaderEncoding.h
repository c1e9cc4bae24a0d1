#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <span>

class CMailAddress;

namespace mail {

/// The text with every line break (CR LF, CR or LF) and every other control character
/// turned into one blank: text shown to people stays readable and cannot end a header line.
QString SingleLineText(const QString& text);

/// Checks for values written into a header or a command as they are.
bool IsSafeHostName(QStringView name);      ///< 1 to 99 visible ASCII characters
bool IsMimeToken(QByteArrayView value);     ///< a token of MIME, e.g. a character set
bool IsContentType(QByteArrayView value);   ///< token "/" token
bool IsSafeHeaderLine(QByteArrayView line); ///< "Name: value" in ASCII, one line of 998
/// Visible ASCII that fits on one line after "name: ".
bool IsSafeFieldValue(QByteArrayView name, QByteArrayView value);

/** @short One header field, folded only where a line would pass its limit.
 *
 * A line that holds an encoded word or a percent-encoded parameter keeps within 76
 * characters, any other line within 998. Folds go at the blanks of a value, after the commas
 * of an address list and after the semicolons between parameters, so a field that fits is
 * written on one line exactly as given. Text shown to people passes SingleLineText first;
 * 8-bit text goes into encoded words of at most 75 characters, cut between characters.
 */
class HeaderField {
public:
    /// How a piece joins the one before it: directly, after a blank that may become a fold,
    /// or directly unless a fold is needed there.
    enum class Gap { None, Blank, Fold };

    explicit HeaderField(QByteArrayView name);

    /// A piece that is never cut, written as given.
    void Append(QByteArrayView piece, Gap gap);
    /// Unstructured text (a subject): as it is when that is safe, else encoded words.
    void AppendText(const QString& text, QByteArrayView charset);
    /// Mailboxes joined by ",": a display name as atoms, a quoted string or encoded words,
    /// then the address in angle brackets; an address alone without a name.
    void AppendMailboxes(std::span<const CMailAddress> list, QByteArrayView charset);
    /// "; attribute=value": a token as it is, other ASCII quoted, anything else (8-bit,
    /// control characters, too long) percent-encoded UTF-8 in continued parameters.
    void AppendParameter(QByteArrayView attribute, QByteArrayView utf8Value);

    /// The field with its closing "\r\n".
    QByteArray Lines() const;

private:
    void Put(QByteArrayView piece, Gap gap, qsizetype lineLimit);
    void AppendMailbox(const CMailAddress& mailbox, QByteArrayView charset, Gap gap);
    void AppendPhrase(QByteArrayView name, QByteArrayView charset);
    /// q-encoded words after a blank, each filling its line, cut between characters.
    void AppendEncodedWords(QByteArrayView text, QByteArrayView charset, bool inPhrase);
    void AppendExtendedParameter(QByteArrayView attribute, QByteArrayView value);
    qsizetype LineLength() const { return m_text.size() - m_lineStart; }

    QByteArray m_text;
    qsizetype m_lineStart = 0;
    qsizetype m_lineLimit;
};

/// "Sat, 03 Jan 2026 09:05:07 +0800": English names whatever the locale, numeric zone.
QByteArray FormatMailDate(const QDateTime& localTime);

/// "+0800" from a bias in minutes (UTC minus local time), e.g. -480.
QByteArray FormatZoneOffset(int biasMinutes);

} // namespace mail
