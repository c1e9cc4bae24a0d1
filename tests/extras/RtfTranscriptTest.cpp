/*
 * Checks the RTF transcript writer: the exact bytes produced for header and body entries, and how
 * saving treats an empty list, a one-entry list and a path whose folder does not exist.
 */
#include "extras/RtfTranscript.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kOpen = QString(QChar(0x3010));
const QString kClose = QString(QChar(0x3011));

TEST(RtfTranscript, red_headers_black_bodies_arial_nine_point) {
    const std::vector<TranscriptEntry> entries = {
        {QStringLiteral("FROM ") + kOpen + QStringLiteral("bob(Bobby)") + kClose +
             QStringLiteral("(2006-03-07 10:00:00)\r\n\r\n"),
         QStringLiteral("a {brace} and \\ back\r\n\r\n")},
        {QStringLiteral("TO ") + kOpen + QStringLiteral("bob(Bobby)") + kClose +
             QStringLiteral("(2006-03-07 10:01:00)\r\n\r\n"),
         QStringLiteral("caf\u00e9 \U0001F600\ttab\r\n\r\n")},
    };
    // Headers use colour 2, red, and bodies use colour 1, black. Braces and backslashes are
    // escaped with a backslash, each CRLF becomes par, and a tab becomes tab. é becomes u233, and
    // the emoji is written as its two UTF-16 halves, 0xD83D and 0xDE00, taken as signed 16-bit
    // values -10179 and -8704.
    EXPECT_EQ(
        TranscriptRtf(entries),
        QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
                   "{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
                   "\\viewkind4\\uc1\\pard\\f0\\fs18\\b0\\ul0 "
                   "\\cf2 FROM \\u12304?bob(Bobby)\\u12305?(2006-03-07 10:00:00)"
                   "\\par\r\n\\par\r\n"
                   "\\cf1 a \\{brace\\} and \\\\ back\\par\r\n\\par\r\n"
                   "\\cf2 TO \\u12304?bob(Bobby)\\u12305?(2006-03-07 10:01:00)"
                   "\\par\r\n\\par\r\n"
                   "\\cf1 caf\\u233? \\u-10179?\\u-8704?\\tab tab\\par\r\n\\par\r\n}"));
}

TEST(RtfTranscript, empty_transcript_leaves_an_empty_file) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2006-03-07.rtf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier content");
    old.close();

    // An empty list still truncates the existing file to zero bytes, rather than deleting it, and
    // reports Blank.
    EXPECT_EQ(SaveTranscript(path, {}), TranscriptSave::Blank);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile(path).size(), 0);

    const std::vector<TranscriptEntry> one = {{QStringLiteral("h"), QStringLiteral("b")}};
    EXPECT_EQ(SaveTranscript(path, one), TranscriptSave::Saved);
    EXPECT_EQ(QFile(path).size(), TranscriptRtf(one).size());
    // A missing parent directory is not created, so the save reports FileFailed.
    EXPECT_EQ(SaveTranscript(dir.filePath(QStringLiteral("missing/x.rtf")), one),
              TranscriptSave::FileFailed);
}

} // namespace
