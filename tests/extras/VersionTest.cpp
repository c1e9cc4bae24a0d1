/*
 * Tests two static helpers of CUpdateChecker. CompareVersions is driven from a table of latest and
 * current strings, where 1, 0 and -1 give the order and -21 or -22 report a malformed latest or
 * current string. GetOwnFileVersion is given temporary files that hold a version stamp made of
 * four 16-bit fields between two marks, including stamps placed around the 1 MiB piece boundaries.
 * The last test reads the stamp of the running test program.
 */
#include "extras/CUpdateChecker.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CompareVersions, reads_one_to_four_decimal_fields) {
    struct Case {
        const char* latest;
        const char* current;
        int result;
    };
    const Case cases[] = {
        {"2.0", "1.9.9.9", 1},
        {"1.0.0.0", "1.0", 0},
        {"1.0.0.1\n", "1.0", -21},
        {"1.0.0.1\r\n", "1.0", -21},
        {"1.0.0.0.1", "1.0", -21},
        {"1..2", "1.2.0.0", 0},
        {".1.2.", "1.2", 0},
        {"", "1.0", -21},
        {"...", "1.0", -21},
        {"1.-2", "1.0", -21},
        {"1.0.0.9", "1.0.1", -1},
        {"10.0", "9.9.9.9", 1},
        {"0000000000000000000001.2", "1.1", 1},
        {"99999999999999999999", "1.0", 1},
        {"1.0", "", -22},
        {"1.0", "1.0b", -22},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUpdateChecker::CompareVersions(QString::fromLatin1(c.latest),
                                                  QString::fromLatin1(c.current)),
                  c.result)
            << c.latest << " vs " << c.current;
}

// A file with a version stamp: its marks and fields put together here, so the test program
// itself holds no complete stamp but its own.
QByteArray stampedFile(quint16 a, quint16 b, quint16 c, quint16 d, qsizetype before = 5000) {
    // before sets where the stamp starts; it is padded with 'x' so no stray mark comes before it.
    QByteArray bytes(before, 'x');
    bytes += "<KestrixFileVersion>";
    for (quint16 field : {a, b, c, d}) {
        // Each field is stored low byte first; for example, 300 becomes the bytes 0x2C, 0x01.
        bytes += char(field & 0xff);
        bytes += char(field >> 8);
    }
    bytes += "</KestrixFileVersion>";
    return bytes + QByteArray(100, '\0');
}

TEST(GetOwnFileVersion, formats_the_stamped_fields) {
    QTemporaryDir dir;
    struct Case {
        QByteArray file;
        const char* version;
    };
    const Case cases[] = {
        {stampedFile(1, 2, 3, 4), "1.2.3.4"},
        {stampedFile(1, 0, 0, 0), "1.0"},
        {stampedFile(300, 65535, 0, 1), "300.65535.0.1"},
        {stampedFile(0, 0, 0, 0), ""},
        {QByteArray("<KestrixFileVersion>12345678</Kestrix"), ""},
        {QByteArray(20000, 'y'), ""},
        // Large files are read in pieces of 1 MiB: stamps across and just after a piece's end.
        {stampedFile(5, 6, 7, 8, 1024 * 1024 - 20), "5.6.7.8"},
        {stampedFile(9, 8, 7, 6, 1024 * 1024 - 1), "9.8.7.6"},
        {stampedFile(4, 3, 2, 1, 2 * 1024 * 1024 + 3), "4.3.2.1"},
        {QByteArray(1024 * 1024, 'z') + "<KestrixFileVersion>", ""},
    };
    for (const Case& c : cases) {
        // Every case rewrites the same path with Truncate, so no bytes from an earlier, longer
        // case remain.
        const QString path = dir.filePath(QStringLiteral("program"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file);
        file.close();
        EXPECT_EQ(CUpdateChecker::GetOwnFileVersion(path), QString::fromLatin1(c.version));
    }
    // A file that does not exist yields a null QString.
    EXPECT_EQ(CUpdateChecker::GetOwnFileVersion(dir.filePath(QStringLiteral("none"))), QString());
}

TEST(GetOwnFileVersion, finds_the_stamp_of_this_program) {
    // applicationFilePath() is this test binary, whose own stamp is expected to format as two or
    // four fields.
    const QString own = CUpdateChecker::GetOwnFileVersion(QCoreApplication::applicationFilePath());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+(\\.\\d+\\.\\d+)?$")).match(own).hasMatch())
        << own.toStdString();
}

} // namespace
