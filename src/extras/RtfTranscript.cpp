#include "extras/RtfTranscript.h"

#include <QFile>

namespace {

// Colour table entries: 1 black, 2 red; \fs counts half points.
constexpr char kDocumentStart[] = "{\\rtf1\\ansi\\ansicpg1252\\deff0"
                                  "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
                                  "{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
                                  "\\viewkind4\\uc1\\pard\\f0\\fs18\\b0\\ul0 ";
constexpr char kHeaderColour[] = "\\cf2 ";
constexpr char kBodyColour[] = "\\cf1 ";
constexpr char kDocumentEnd[] = "}";

// Appends text in RTF: the three special characters escaped, each line end (CR LF, CR or LF)
// a paragraph end, tabs as tabs, other control characters left out, and every character
// beyond ASCII as \uN? (N the signed 16-bit code unit; one for each half of a surrogate pair).
void appendText(QByteArray& rtf, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit == u'\r' || unit == u'\n') {
            if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            rtf += "\\par\r\n";
        } else if (unit == u'\t') {
            rtf += "\\tab ";
        } else if (unit == u'\\' || unit == u'{' || unit == u'}') {
            rtf += '\\';
            rtf += static_cast<char>(unit);
        } else if (unit < 0x20) {
            continue;
        } else if (unit < 0x80) {
            rtf += static_cast<char>(unit);
        } else {
            rtf += "\\u" + QByteArray::number(static_cast<qint16>(unit)) + '?';
        }
    }
}

} // namespace

QByteArray TranscriptRtf(std::span<const TranscriptEntry> entries) {
    QByteArray rtf(kDocumentStart);
    for (const TranscriptEntry& entry : entries) {
        rtf += kHeaderColour;
        appendText(rtf, entry.header);
        rtf += kBodyColour;
        appendText(rtf, entry.body);
    }
    rtf += kDocumentEnd;
    return rtf;
}

bool IsBlankTranscript(std::span<const TranscriptEntry> entries) {
    for (const TranscriptEntry& entry : entries) {
        if (!entry.header.isEmpty() || !entry.body.isEmpty())
            return false;
    }
    return true;
}

TranscriptSave SaveTranscript(const QString& path, std::span<const TranscriptEntry> entries) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return TranscriptSave::FileFailed;
    if (IsBlankTranscript(entries))
        return TranscriptSave::Blank;
    const QByteArray rtf = TranscriptRtf(entries);
    if (file.write(rtf) != rtf.size() || !file.flush())
        return TranscriptSave::FileFailed;
    return TranscriptSave::Saved;
}
