/*
 * Checks writeProfileString against files in a temporary folder. Each test seeds a file with
 * writeAll, calls the writer one or more times and compares the exact bytes that readAll returns.
 * Together they fix case-insensitive matching of sections and keys, in-place replacement, and
 * where new keys and sections go. They also fix that every line ends in CRLF, that lines in other
 * encodings are kept byte for byte, and that values or names that would add lines or brackets are
 * refused.
 */
#include "platform/ProfileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::writeProfileString;

namespace {

// Answers an empty array when the file cannot be opened, so a missing file compares equal to empty
// contents.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Succeeds only if the open works and every byte is written. WriteOnly truncates the earlier
// contents, which the line-ending test relies on between its cases.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(ProfileWriter, creates_replaces_and_keeps_lines_like_the_system_writer) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("UserData.ini"));
    ASSERT_TRUE(writeAll(path, "; kept\n[other]\nx=1\n\n[Proxy_Option]\nproxy_port = 80\n\n"));

    struct Step {
        const char* section;
        const char* key;
        const char* value;
    };
    // The steps run in order on the same file. The last step rewrites the key that the third step
    // added, so the final file shows SETUP_TYPE with an empty value.
    const Step steps[] = {
        {"PROXY_OPTION", "PROXY_PORT", "8080"},   // replaced in place, any case
        {"PROXY_OPTION", "PROXY_SERVER", "host"}, // added after the section's last line
        {"SETUP_OPTION", "SETUP_TYPE", "1"},      // a new section at the end
        {"SETUP_OPTION", "SETUP_TYPE", ""},       // an empty value
    };
    for (const Step& step : steps)
        EXPECT_TRUE(writeProfileString(QString::fromLatin1(step.section),
                                       QString::fromLatin1(step.key),
                                       QString::fromLatin1(step.value), path));
    // The existing [Proxy_Option] header keeps its case, while the replaced key takes the case
    // passed in. PROXY_SERVER goes before the blank line that closed the section, and every line,
    // old ones included, now ends in CRLF.
    EXPECT_EQ(readAll(path), QByteArray("; kept\r\n[other]\r\nx=1\r\n\r\n[Proxy_Option]\r\n"
                                        "PROXY_PORT=8080\r\nPROXY_SERVER=host\r\n\r\n"
                                        "[SETUP_OPTION]\r\nSETUP_TYPE=\r\n"));
}

TEST(ProfileWriter, ends_every_line_as_the_file_ended_it_but_the_last) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("UserData.ini"));
    struct Case {
        QByteArray before;
        QByteArray after;
    };
    // Trace of the last case: section [s] holds the lines '', 'x=1', '', ''. The new key goes
    // right after x=1, its last non-blank line, and the blank lines and [t] follow it. A file
    // whose last line has no ending gets one before the new section.
    const Case cases[] = {
        {"", "[S]\r\nk=v\r\n"},
        {"a", "a\r\n[S]\r\nk=v\r\n"},
        {"a\r", "a\r\n[S]\r\nk=v\r\n"},
        {"a\n\r", "a\r\n[S]\r\nk=v\r\n"},
        {"a\n\n", "a\r\n\r\n[S]\r\nk=v\r\n"},
        {"\n", "\r\n[S]\r\nk=v\r\n"},
        {"a\r\r\nb", "a\r\r\nb\r\n[S]\r\nk=v\r\n"},
        {"[s]\nK=old\r\nz\n", "[s]\r\nk=v\r\nz\r\n"},
        {"[s]\n\nx=1\n\n\n[t]", "[s]\r\n\r\nx=1\r\nk=v\r\n\r\n\r\n[t]\r\n"},
    };
    for (const Case& c : cases) {
        // writeAll truncates, so each case starts from its own bytes alone.
        ASSERT_TRUE(writeAll(path, c.before));
        EXPECT_TRUE(writeProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                       QStringLiteral("v"), path));
        EXPECT_EQ(readAll(path), c.after) << c.before.toStdString();
    }
}

TEST(ProfileWriter, keeps_lines_in_other_encodings_byte_for_byte) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("UserData.ini"));
    // A section and a key in code page 936, and a byte that is no UTF-8 at all.
    const QByteArray kept = "[\xd6\xd0\xce\xc4]\r\n\xc3\xfb=\xd6\xb5\r\nx=\xff\r\n";
    ASSERT_TRUE(writeAll(path, kept + "[PROXY]\r\nTYPE=1\r\n"));
    // The lower-case section and key still match [PROXY] and TYPE, and the rewritten line takes
    // the key as passed.
    EXPECT_TRUE(writeProfileString(QStringLiteral("proxy"), QStringLiteral("type"),
                                   QStringLiteral("2"), path));
    EXPECT_EQ(readAll(path), kept + "[PROXY]\r\ntype=2\r\n");
}

TEST(ProfileWriter, backslash_paths_name_the_current_directory) {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // The path uses a backslash and names the current folder, so the test switches into the
    // temporary folder. It restores the previous folder before the EXPECT checks run.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const bool written = writeProfileString(QStringLiteral("S"), QStringLiteral("K"),
                                            QStringLiteral("v"), QStringLiteral(".\\Data.ini"));
    QDir::setCurrent(previous);
    EXPECT_TRUE(written);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("Data.ini"))), QByteArray("[S]\r\nK=v\r\n"));
}

TEST(ProfileWriter, refuses_what_would_break_the_file) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    const QString S = QStringLiteral("S");
    const QString K = QStringLiteral("K");
    // A line break in the value, a ']' in the section and an '=' in the key are each refused, and
    // none of these calls creates the file.
    EXPECT_FALSE(writeProfileString(S, K, QStringLiteral("a\r\n[X]"), path));
    EXPECT_FALSE(writeProfileString(QStringLiteral("S]"), K, QStringLiteral("v"), path));
    EXPECT_FALSE(writeProfileString(S, QStringLiteral("K=1"), QStringLiteral("v"), path));
    EXPECT_FALSE(QFile::exists(path));
    // The call fails when the file's folder does not exist.
    EXPECT_FALSE(writeProfileString(S, K, QStringLiteral("v"), dir.filePath("missing/a.ini")));
}

} // namespace
