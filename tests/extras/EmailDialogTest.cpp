/*
 * Drives the email-to-friend dialog end to end. A fake forum service supplies the thread record
 * whose title the dialog shows, and a scripted SMTP server on localhost plays the relay, checking
 * each command the dialog sends byte for byte. SetUp installs the fake forum and clears the
 * service URL. useRelay points the dialog at the scripted server through environment variables,
 * which TearDown removes again. Tests build the dialog with a thread id, fill it and press OK,
 * then compare the script result, the dialog result and the recorded message boxes.
 */
#include "FakeForumService.h"
#include "ScriptedSmtpServer.h"

#include "extras/CEmailDialog.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "res/resource.h"

#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Server = ScriptedSmtpServer;
using Step = ScriptedSmtpServer::Step;

// Builds a record of 23 fields, F0 to F22, where only F10 holds the title and every other field
// holds 0.
QString threadDocument(const QString& title) {
    QString record = QStringLiteral("<NewDataSet><ForumPost>");
    for (int i = 0; i < 23; ++i)
        record += QStringLiteral("<F%1>%2</F%1>").arg(i).arg(i == 10 ? title : QStringLiteral("0"));
    return record + QStringLiteral("</ForumPost></NewDataSet>");
}

// The script covers the greeting, EHLO with this host's name, and an AUTH LOGIN exchange in which
// the server sends two challenges and expects two fixed encoded answers. Each send is a reply the
// server writes, and each expect is a line the client must send exactly.
std::vector<Step> loginScript() {
    return {
        Server::send("220 relay.test ESMTP\r\n"),
        Server::expect("EHLO " + QHostInfo::localHostName().toUtf8() + "\r\n"),
        Server::send("250-relay.test\r\n250 AUTH LOGIN\r\n"),
        Server::expect("AUTH LOGIN\r\n"),
        Server::send("334 VXNlcm5hbWU6\r\n"),
        Server::expect("bWFpbHJlbGF5cXo=\r\n"),
        Server::send("334 UGFzc3dvcmQ6\r\n"),
        Server::expect("MzE0OTI3\r\n"),
        Server::send("235 Authentication successful\r\n"),
    };
}

// Joins two scripts by value so that loginScript() can be prefixed to each test's own tail.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class EmailDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { images::initResources(); }

    void SetUp() override {
        // With no service URL set, the download link in the mail uses the address seen in the
        // expected body of the relay test.
        qunsetenv("KESTRIX_SERVICE_URL");
        // The title is escaped in the record, so a correct dialog shows it decoded.
        m_forum.thread = threadDocument(QStringLiteral("Disk is &lt;slow&gt;"));
        setForumServices(m_forum.factory());
    }
    void TearDown() override {
        // Clearing the factory keeps the fake forum, which dies with the fixture, from serving
        // later tests.
        setForumServices({});
        qunsetenv("KESTRIX_SMTP_HOST");
        qunsetenv("KESTRIX_SMTP_PORT");
    }

    // Host and port are read from the environment, so each test sets them just before it builds
    // the dialog.
    static void useRelay(quint16 port) {
        qputenv("KESTRIX_SMTP_HOST", "127.0.0.1");
        qputenv("KESTRIX_SMTP_PORT", QByteArray::number(port));
    }

    // Controls are found by object name, which is the decimal resource id; a wrong id or type
    // yields null.
    template <typename T>
    static T* control(CEmailDialog& dialog, int id) {
        return dialog.findChild<T*>(QString::number(id));
    }

    static void fill(CEmailDialog& dialog) {
        control<QLineEdit>(dialog, IDC_EMAIL_FRIEND)
            ->setText(QStringLiteral("Bob <bob@example.org>; carol@example.org"));
        control<QLineEdit>(dialog, IDC_EMAIL_SUBJECT)->setText(QStringLiteral("Look"));
        control<QLineEdit>(dialog, IDC_EMAIL_NAME)->setText(QStringLiteral("Alice"));
        control<QLineEdit>(dialog, IDC_EMAIL_ADDRESS)->setText(QStringLiteral("alice@example.org"));
        control<QPlainTextEdit>(dialog, IDC_EMAIL_CONTENT)
            ->setPlainText(QStringLiteral("Hi there"));
    }

    static void send(CEmailDialog& dialog) {
        QTest::mouseClick(control<QPushButton>(dialog, IDOK), Qt::LeftButton);
    }

    FakeForum m_forum;
    platform::MessageBoxRecorder m_boxes;
};

TEST_F(EmailDialogTest, shows_the_fetched_title_as_text) {
    // Building the dialog fetches the thread exactly once, with the id it was given.
    CEmailDialog dialog(nullptr, 77);
    EXPECT_EQ(m_forum.calls, QStringList{QStringLiteral("Thread(77)")});
    QLabel* title = control<QLabel>(dialog, IDC_EMAIL_TITLE);
    EXPECT_EQ(title->text(), QStringLiteral("Disk is <slow>"));
    // Plain text format makes the decoded angle brackets appear literally instead of being read as
    // markup.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_TRUE(m_boxes.texts().isEmpty());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Email to friend"));
    for (int id : {IDC_EMAIL_TITLE, IDC_EMAIL_FRIEND, IDC_EMAIL_SUBJECT, IDC_EMAIL_NAME,
                   IDC_EMAIL_ADDRESS, IDC_EMAIL_ATTACHMENTS, IDC_EMAIL_CONTENT, IDOK, IDCANCEL})
        EXPECT_FALSE(control<QWidget>(dialog, id)->accessibleName().isEmpty()) << id;

    // An unclosed document fails to parse. The dialog reports this in a box and leaves the title
    // empty, but is still constructed.
    m_forum.thread = QStringLiteral("<NewDataSet>");
    CEmailDialog broken(nullptr, 78);
    EXPECT_EQ(m_boxes.texts(), QStringList{"Failed loading the XML stream into the DOM."});
    EXPECT_TRUE(control<QLabel>(broken, IDC_EMAIL_TITLE)->text().isEmpty());
}

TEST_F(EmailDialogTest, refuses_empty_fields_in_order_and_stays_open) {
    CEmailDialog dialog(nullptr, 77);
    // Order matters here. Each press reports only the first empty field, and typing x into that
    // field moves the check on to the next one.
    const std::pair<int, const char*> fields[] = {
        {IDC_EMAIL_FRIEND, "Your friend's email address can't be blank!"},
        {IDC_EMAIL_SUBJECT, "The subject of email can't be blank!"},
        {IDC_EMAIL_NAME, "Your name can't be blank!"},
        {IDC_EMAIL_ADDRESS, "Your email address can't be blank!"},
        {IDC_EMAIL_CONTENT, "The content of email can't be blank!"},
    };
    for (const auto& [id, message] : fields) {
        m_boxes.clear();
        send(dialog);
        EXPECT_EQ(m_boxes.texts(), QStringList{QString::fromUtf8(message)});
        // These reminders carry no icon, unlike the send failures further down.
        EXPECT_EQ(m_boxes.requests().front().icon, platform::MessageIcon::None);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        if (auto* line = control<QLineEdit>(dialog, id))
            QTest::keyClicks(line, QStringLiteral("x"));
        else
            QTest::keyClicks(control<QPlainTextEdit>(dialog, id), QStringLiteral("x"));
    }
}

TEST_F(EmailDialogTest, sends_the_thread_block_through_the_relay) {
    // The message is matched as a regular expression so that only the Date line may vary;
    // everything else is escaped literal text. The sender name comes from the form, but the sender
    // address is fixed, and the typed address goes into Reply-To. The 105-underscore rule is split
    // into 75, a soft break and 30 by quoted-printable encoding, and the long download line breaks
    // the same way.
    const QString data =
        QRegularExpression::escape(QStringLiteral("From: Alice <kestrix@localhost>\r\n"
                                                  "To: Bob <bob@example.org>,carol@example.org\r\n"
                                                  "Subject: Look\r\n")) +
        QStringLiteral("Date: [^\r\n]+\r\n") +
        QRegularExpression::escape(
            QStringLiteral("X-Mailer: CMailConnection v2.17\r\n"
                           "Content-Transfer-Encoding: quoted-printable\r\n"
                           "Reply-To: alice@example.org\r\n"
                           "\r\n"
                           "\r\n"
                           "Hi there\r\n") +
            QString(75, QLatin1Char('_')) + QStringLiteral("=\r\n") +
            QString(30, QLatin1Char('_')) +
            QStringLiteral("\r\n"
                           "Following is the thread message:\r\n"
                           "Question ID    :77\r\n"
                           "Question Title :Disk is <slow>\r\n"
                           "\r\n"
                           "Please open Kestrix 2005 to view the details of the thread.\r\n"
                           "If you have not installed Kestrix 2005, please click the link to =\r\n"
                           "download:http://127.0.0.1:8080/Kestrix/download/Kestrix.exe"
                           "\r\n.\r\n"));
    // Each address in the friend field gets its own RCPT TO, in typed order, after a single MAIL
    // FROM.
    Server server(loginScript() + std::vector<Step>{
                                      Server::expect("MAIL FROM:<kestrix@localhost>\r\n"),
                                      Server::send("250 ok\r\n"),
                                      Server::expect("RCPT TO:<bob@example.org>\r\n"),
                                      Server::send("250 ok\r\n"),
                                      Server::expect("RCPT TO:<carol@example.org>\r\n"),
                                      Server::send("250 ok\r\n"),
                                      Server::expect("DATA\r\n"),
                                      Server::send("354 go ahead\r\n"),
                                      Server::expectPattern(data, "\r\n.\r\n"),
                                      Server::send("250 queued\r\n"),
                                      Server::expect("QUIT\r\n"),
                                      Server::send("221 bye\r\n"),
                                  });
    useRelay(server.port());
    CEmailDialog dialog(nullptr, 77);
    fill(dialog);
    send(dialog);
    EXPECT_EQ(server.finish(), QString());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join('\n').toStdString();
}

TEST_F(EmailDialogTest, keeps_everything_typed_after_a_refused_send) {
    // The relay refuses the sender, so the client must send QUIT next, with no RCPT or DATA.
    Server server(loginScript() + std::vector<Step>{
                                      Server::expect("MAIL FROM:<kestrix@localhost>\r\n"),
                                      Server::send("550 5.7.1 Relaying denied\r\n"),
                                      Server::expect("QUIT\r\n"),
                                      Server::send("221 bye\r\n"),
                                  });
    useRelay(server.port());
    CEmailDialog dialog(nullptr, 77);
    fill(dialog);
    send(dialog);
    EXPECT_EQ(server.finish(), QString());
    // The box quotes the server's reply line without its line ending.
    EXPECT_EQ(m_boxes.texts(),
              QStringList{"Send email failure!\nResponse:550 5.7.1 Relaying denied"});
    EXPECT_EQ(m_boxes.requests().front().icon, platform::MessageIcon::Error);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // After the failure nothing is cleared and both buttons are enabled again, so the user can
    // retry without retyping.
    EXPECT_EQ(control<QLineEdit>(dialog, IDC_EMAIL_FRIEND)->text(),
              QStringLiteral("Bob <bob@example.org>; carol@example.org"));
    EXPECT_EQ(control<QLineEdit>(dialog, IDC_EMAIL_SUBJECT)->text(), QStringLiteral("Look"));
    EXPECT_EQ(control<QPlainTextEdit>(dialog, IDC_EMAIL_CONTENT)->toPlainText(),
              QStringLiteral("Hi there"));
    EXPECT_TRUE(control<QPushButton>(dialog, IDOK)->isEnabled());
    EXPECT_TRUE(control<QPushButton>(dialog, IDCANCEL)->isEnabled());
}

TEST_F(EmailDialogTest, unreachable_relay_reports_the_error_code) {
    // Listening and then closing yields a local port that nothing listens on, so the connection
    // attempt fails.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    useRelay(port);
    CEmailDialog dialog(nullptr, 77);
    fill(dialog);
    send(dialog);
    // A failed connection is expected to produce two boxes in order: a fixed text first, then one
    // carrying the error code 10061. Only the last box is checked for the error icon.
    EXPECT_EQ(m_boxes.texts(), QStringList({QStringLiteral("不能连接服务器"),
                                            QStringLiteral("Email server failure!, Error:10061")}));
    EXPECT_EQ(m_boxes.requests().back().icon, platform::MessageIcon::Error);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(control<QLineEdit>(dialog, IDC_EMAIL_NAME)->text(), QStringLiteral("Alice"));
}

} // namespace
