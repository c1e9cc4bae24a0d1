/*
 * Tests the pieces behind thread mail: the order of the blank-field checks, the text block naming
 * the thread and the download link, how a filled form becomes a CMailMessage, and how the title is
 * taken from a thread record.
 */
#include "extras/ThreadMail.h"
#include "extras/mail/CMailMessage.h"

#include <gtest/gtest.h>

namespace {

ThreadMailForm filledForm() {
    ThreadMailForm form;
    form.friendAddress = QStringLiteral("Bob Smith <bob@example.org>; carol@example.org");
    form.subject = QStringLiteral("Look at this");
    form.userName = QStringLiteral("Alice");
    form.userAddress = QStringLiteral("alice@example.org");
    form.content = QStringLiteral("Hi");
    return form;
}

TEST(ThreadMail, checks_the_fields_in_order) {
    struct Case {
        QString ThreadMailForm::*field;
        const char* message;
    };
    const Case cases[] = {
        {&ThreadMailForm::friendAddress, "Your friend's email address can't be blank!"},
        {&ThreadMailForm::subject, "The subject of email can't be blank!"},
        {&ThreadMailForm::userName, "Your name can't be blank!"},
        {&ThreadMailForm::userAddress, "Your email address can't be blank!"},
        {&ThreadMailForm::content, "The content of email can't be blank!"},
    };
    ThreadMailForm empty;
    // Starting from an empty form, each round expects the next field's message and then fills that
    // field, so the final check finds nothing to report.
    for (const Case& c : cases) {
        ASSERT_TRUE(ThreadMailCheck(empty).has_value());
        EXPECT_STREQ(*ThreadMailCheck(empty), c.message);
        empty.*c.field = QStringLiteral(" "); // a blank is content
    }
    EXPECT_FALSE(ThreadMailCheck(empty).has_value());
}

TEST(ThreadMail, block_names_the_thread_and_the_download) {
    // The download link is built from the service URL; its trailing slash does not produce a
    // double slash before Kestrix.
    qputenv("KESTRIX_SERVICE_URL", "http://forum.test:8080/");
    // The block opens with CRLF and a rule of 105 underscores, and it ends without a line ending.
    EXPECT_EQ(
        ThreadBlock(1234, QStringLiteral("Disk is slow")),
        QStringLiteral("\r\n") + QString(105, QLatin1Char('_')) +
            QStringLiteral("\r\nFollowing is the thread message:\r\n"
                           "Question ID    :1234\r\n"
                           "Question Title :Disk is slow\r\n\r\n"
                           "Please open Kestrix 2005 to view the details of the thread.\r\n"
                           "If you have not installed Kestrix 2005, please click the link "
                           "to download:http://forum.test:8080/Kestrix/download/Kestrix.exe"));
    qunsetenv("KESTRIX_SERVICE_URL");
}

TEST(ThreadMail, message_carries_the_form) {
    CMailMessage message;
    // A named recipient keeps its name, while a bare address gets an empty one. The form's name
    // becomes the sender name, and the body starts with the content followed by the rule. The
    // message stays plain text in utf-8, not MIME.
    BuildThreadMail(filledForm(), 7, QStringLiteral("Title"), message);
    const std::vector<CMailAddress>& to = message.Recipients(CMailMessage::To);
    ASSERT_EQ(to.size(), 2u);
    EXPECT_EQ(to[0], CMailAddress(QStringLiteral("Bob Smith"), QStringLiteral("bob@example.org")));
    EXPECT_EQ(to[1], CMailAddress(QString(), QStringLiteral("carol@example.org")));
    EXPECT_EQ(message.From().Name(), QStringLiteral("Alice"));
    EXPECT_EQ(message.Charset(), QByteArray("utf-8"));
    EXPECT_FALSE(message.IsMime());
    EXPECT_TRUE(message.Root().Text().startsWith("Hi\r\n___"));
    const QByteArray header = message.GetHeader();
    EXPECT_TRUE(header.contains("\r\nSubject: Look at this\r\n"));
    EXPECT_TRUE(header.contains("\r\nReply-To: alice@example.org\r\n"));
}

TEST(ThreadMail, title_is_the_eleventh_field_of_the_thread) {
    QString record = QStringLiteral("<NewDataSet><ForumPost>");
    // Only F10, the eleventh of the 23 fields, carries the escaped title.
    for (int i = 0; i < 23; ++i)
        record += QStringLiteral("<F%1>%2</F%1>").arg(i).arg(i == 10 ? "A &lt;b&gt; title" : "x");
    record += QStringLiteral("</ForumPost></NewDataSet>");
    EXPECT_EQ(ThreadTitle(record), QStringLiteral("A <b> title"));
    // A well-formed document with no record gives an empty title, while malformed or empty input
    // gives no value at all.
    EXPECT_EQ(ThreadTitle(QStringLiteral("<NewDataSet/>")), QString());
    EXPECT_FALSE(ThreadTitle(QStringLiteral("<NewDataSet>")).has_value());
    EXPECT_FALSE(ThreadTitle(QString()).has_value());
}

} // namespace
