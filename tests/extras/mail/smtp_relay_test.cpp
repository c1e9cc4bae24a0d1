// Messages sent to a real SMTP server (aiosmtpd on loopback) and read back with Python's
// standard MIME parser.
#include "SmtpRelayProcess.h"
#include "extras/mail/CMailConnection.h"
#include "extras/mail/CMailMessage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest looks this overload up when it prints a QString in a failed expectation, so the
// message shows the text in quotes rather than the object's raw bytes.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Same for QJsonArray: a failed comparison prints the array as one line of compact JSON.
void PrintTo(const QJsonArray& array, std::ostream* out) {
    *out << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

// Yields an empty object when the file cannot be opened and when its content is not a JSON object.
// A missing or broken relay output then shows up as mismatched fields in the checks below instead
// of stopping the test.
QJsonObject readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Builds the two-element [display name, address] pair in which the summary reports each mailbox; a
// bare address is paired with an empty name.
QJsonArray mailbox(const QString& name, const QString& address) {
    return QJsonArray{name, address};
}

// Folds CRLF to LF so a body comparison does not depend on which line ends the transport and
// parser kept. It is applied to both sides because awkwardText itself mixes LF and CRLF.
QString unixLineEnds(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// GoogleTest builds a new fixture for each test, so each test gets its own folder and relay. The
// file names a test reads therefore refer only to messages that test sent.
class SmtpRelayTest : public testing::Test {
protected:
    void SetUp() override {
        // Asserting here stops the test before anything is sent when the folder or the relay
        // cannot be set up.
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(m_relay.start(m_folder.path()));
    }

    // Each failing step records a non-fatal failure with the connection's last error or server
    // reply and returns false, so the caller's ASSERT_TRUE ends the test. When connect and send
    // succeed, the result of Disconnect decides the return value.
    bool send(const CMailMessage& message) {
        CMailConnection connection;
        if (!connection.Connect(QStringLiteral("127.0.0.1"), 2, QStringLiteral("mailrelayqz"),
                                QStringLiteral("314927"), m_relay.port())) {
            ADD_FAILURE() << "connect: " << connection.LastError() << ' '
                          << connection.LastReply().toStdString();
            return false;
        }
        if (!connection.SendMail(message)) {
            ADD_FAILURE() << "send: " << connection.LastReply().toStdString();
            return false;
        }
        return connection.Disconnect();
    }

    // Path of a file the relay wrote into this test's folder.
    QString stored(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    // Declared before the relay, so the relay object is destroyed first and the folder is removed
    // only after it.
    QTemporaryDir m_folder;
    SmtpRelayProcess m_relay;
};

// A text that needs every encoding rule: 8-bit bytes, "=" followed by hex digits, a dot at
// the start of the text and of a line, and long lines cut by soft line breaks at a dot.
QString awkwardText() {
    // The dot after the 75 'x' is the 76th character of its line, so a line cut at the 76-column
    // limit lands on a dot. The text has no final line end.
    return QStringLiteral(".Erste Zeile mit Umlauten: äöü ß – 你好\n"
                          ".zweite =41 =3D Zeile\r\n") +
           QString(75, QLatin1Char('x')) + QStringLiteral(".nach dem Umbruch\n") +
           QString(40, QChar(0x4E2D)) + QStringLiteral("\nEnde.");
}

// 120 characters, mostly Chinese, with blanks and ASCII inside.
QString longChineseSubject() {
    // Appends the four fragments in turn until there are at least 120 characters, then cuts to
    // exactly 120, which may split the last fragment.
    QString subject;
    const QString words[] = {QStringLiteral("你好，"), QStringLiteral("这是一个关于"),
                             QStringLiteral("Kestrix 2005 "), QStringLiteral("的问题：为什么")};
    for (int i = 0; subject.size() < 120; ++i)
        subject += words[i % 4];
    return subject.left(120);
}

TEST_F(SmtpRelayTest, delivers_single_part_message_with_8bit_text_and_display_names_intact) {
    // Checked first so that a shorter subject cannot leave the folding of a long Subject header
    // untested.
    const QString subject = longChineseSubject();
    ASSERT_EQ(subject.size(), 120);
    CMailMessage message;
    ASSERT_TRUE(message.SetCharset("utf-8"));
    ASSERT_TRUE(message.SetFrom(
        CMailAddress(QStringLiteral("Jürgen Müller"), QStringLiteral("kestrix@localhost"))));
    // The two recipients are separated by ';', one with a display name and one bare; the summary
    // must report them as two mailboxes in that order.
    ASSERT_TRUE(message.AddRecipients(
        QStringLiteral("Ünal Friend <friend@example.com>; second@example.com"), CMailMessage::To));
    message.SetSubject(subject);
    // The parentheses in this display name would read as a header comment if left unquoted, yet
    // the summary must return them as part of the name.
    ASSERT_TRUE(message.SetReplyTo(
        CMailAddress(QStringLiteral("王小明 (技术部)"), QStringLiteral("jane@example.org"))));
    message.SetTextBody(awkwardText());
    ASSERT_TRUE(send(message));

    // The relay's JSON record of the SMTP envelope: the MAIL FROM address and the RCPT TO list.
    const QJsonObject envelope = readJson(stored("message-1.json"));
    EXPECT_EQ(envelope[u"mail_from"].toString(), QStringLiteral("kestrix@localhost"));
    EXPECT_EQ(envelope[u"rcpt_tos"].toArray(), (QJsonArray{QStringLiteral("friend@example.com"),
                                                           QStringLiteral("second@example.com")}));

    const QJsonObject summary = summariseMessage(stored("message-1.eml"));
    // The parser must report no defects, and the summary no over-long lines, for this message.
    EXPECT_EQ(summary[u"defects"].toArray(), QJsonArray());
    EXPECT_EQ(summary[u"long_lines"].toArray(), QJsonArray());
    // The expected order puts Reply-To last, after the MIME headers. No Cc field appears because
    // none was set.
    EXPECT_EQ(
        summary[u"fields"].toArray(),
        (QJsonArray{QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Subject"),
                    QStringLiteral("Date"), QStringLiteral("X-Mailer"),
                    QStringLiteral("MIME-Version"), QStringLiteral("Content-Type"),
                    QStringLiteral("Content-Transfer-Encoding"), QStringLiteral("Reply-To")}));
    EXPECT_EQ(summary[u"from"].toArray(), QJsonArray{mailbox(QStringLiteral("Jürgen Müller"),
                                                             QStringLiteral("kestrix@localhost"))});
    EXPECT_EQ(
        summary[u"to"].toArray(),
        (QJsonArray{mailbox(QStringLiteral("Ünal Friend"), QStringLiteral("friend@example.com")),
                    mailbox(QString(), QStringLiteral("second@example.com"))}));
    // The whole 120-character subject must decode back unchanged from however it was encoded and
    // folded.
    EXPECT_EQ(summary[u"subject"].toString(), subject);
    EXPECT_EQ(
        summary[u"reply_to"].toArray(),
        QJsonArray{mailbox(QStringLiteral("王小明 (技术部)"), QStringLiteral("jane@example.org"))});
    // X-Mailer is compared verbatim with the string the connection writes.
    EXPECT_EQ(summary[u"x_mailer"].toString(), QStringLiteral("CMailConnection v2.17"));
    EXPECT_TRUE(summary[u"date_parsed"].toBool());
    // A single-part body begins with an empty line; the line end before the end of data
    // closes its last line.
    EXPECT_EQ(unixLineEnds(summary[u"body"].toString()), '\n' + unixLineEnds(awkwardText()) + '\n');
}

TEST_F(SmtpRelayTest, delivers_multi_part_message_with_cc_and_attachments_intact) {
    // 100000 bytes from a fixed formula, so every run sends the same content and the checksums
    // below can be recomputed from it.
    QByteArray attachment;
    for (int i = 0; i < 100000; ++i)
        attachment.append(char((i * 7919 + i / 251) & 0xFF));
    // A plain name, one with blanks and parentheses, and one long enough in Chinese to be
    // continued over several lines.
    const QString names[] = {
        QStringLiteral("report.bin"), QStringLiteral("my report (final).txt"),
        QStringLiteral("第一季度报告 (最终版) – 关于论坛用户提问与专家回答的详细统计.bin")};
    QStringList paths;
    // File i holds the first size/(i+1) bytes, which gives files of 100000, 50000 and 33333 bytes.
    for (int i = 0; i < 3; ++i) {
        paths += m_folder.filePath(names[i]);
        QFile file(paths.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // write returns the number of bytes written; a shorter count would leave a file that
        // differs from the content compared later.
        ASSERT_EQ(file.write(attachment.left(attachment.size() / (i + 1))),
                  attachment.size() / (i + 1));
    }

    CMailMessage message;
    // The results of these setters are not checked here; the first test covers them.
    message.SetCharset("utf-8");
    message.SetFrom(
        CMailAddress(QStringLiteral("Jürgen Müller"), QStringLiteral("kestrix@localhost")));
    ASSERT_TRUE(message.AddRecipients(QStringLiteral("Ünal Friend <friend@example.com>"),
                                      CMailMessage::To));
    ASSERT_TRUE(message.AddRecipients(
        QStringLiteral("Zoë Copy <copy@example.com>, plain@example.com"), CMailMessage::Cc));
    // The Bcc address must reach the envelope, checked below, but must not appear in any header,
    // checked through has_bcc.
    ASSERT_TRUE(message.AddRecipients(QStringLiteral("hidden@example.com"), CMailMessage::Bcc));
    message.SetSubject(QStringLiteral("Anhang für dich"));
    message.SetTextBody(awkwardText());
    // All three paths go in as one ';'-separated string; none of the names contains ';'.
    message.AddAttachments(paths.join(QLatin1Char(';')));
    ASSERT_TRUE(send(message));

    const QJsonObject envelope = readJson(stored("message-1.json"));
    // The envelope lists the To, Cc and Bcc recipients in that order.
    EXPECT_EQ(
        envelope[u"rcpt_tos"].toArray(),
        (QJsonArray{QStringLiteral("friend@example.com"), QStringLiteral("copy@example.com"),
                    QStringLiteral("plain@example.com"), QStringLiteral("hidden@example.com")}));

    const QJsonObject summary = summariseMessage(stored("message-1.eml"));
    EXPECT_EQ(summary[u"defects"].toArray(), QJsonArray());
    EXPECT_EQ(summary[u"long_lines"].toArray(), QJsonArray());
    EXPECT_EQ(summary[u"to"].toArray(), QJsonArray{mailbox(QStringLiteral("Ünal Friend"),
                                                           QStringLiteral("friend@example.com"))});
    EXPECT_EQ(summary[u"cc"].toArray(),
              (QJsonArray{mailbox(QStringLiteral("Zoë Copy"), QStringLiteral("copy@example.com")),
                          mailbox(QString(), QStringLiteral("plain@example.com"))}));
    EXPECT_FALSE(summary[u"has_bcc"].toBool());
    EXPECT_EQ(summary[u"subject"].toString(), QStringLiteral("Anhang für dich"));

    // One text part, then one part per attachment in the order the paths were given.
    const QJsonArray parts = summary[u"parts"].toArray();
    ASSERT_EQ(parts.size(), 4);
    const QJsonObject text = parts[0].toObject();
    EXPECT_EQ(text[u"content_type"].toString(), QStringLiteral("text/plain"));
    // The part's body ends where the next boundary's line end begins.
    EXPECT_EQ(unixLineEnds(text[u"text"].toString()), unixLineEnds(awkwardText()) + '\n');
    for (int i = 0; i < 3; ++i) {
        const QJsonObject file = parts[i + 1].toObject();
        const QByteArray content = attachment.left(attachment.size() / (i + 1));
        // Every attachment, the .txt one included, is sent as application/octet-stream.
        EXPECT_EQ(file[u"content_type"].toString(), QStringLiteral("application/octet-stream"));
        // The file name must come back exactly, including the long Chinese one that is continued
        // over several lines.
        EXPECT_EQ(file[u"filename"].toString(), names[i]);
        EXPECT_EQ(file[u"size"].toInt(), content.size());
        // The hex digest is plain ASCII, so the Latin-1 conversion keeps it intact.
        EXPECT_EQ(file[u"sha256"].toString(),
                  QString::fromLatin1(
                      QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
    }
}

} // namespace
