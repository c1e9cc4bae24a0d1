// The SMTP client against a scripted loopback peer that checks every byte it sends.
#include "ScriptedSmtpServer.h"
#include "extras/mail/CMailConnection.h"
#include "extras/mail/CMailMessage.h"
#include "extras/mail/MailSink.h"
#include "platform/MessageBox.h"

#include <QFile>
#include <QHostInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Sits at global scope, like QByteArray, so gtest's argument-dependent lookup finds it and failed
// EXPECTs show QByteArray values as quoted text.
void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}

namespace {

using Server = ScriptedSmtpServer;
using Step = ScriptedSmtpServer::Step;

// connectTo logs in with these two values, and loginScript and plainDialogue expect their encoded
// forms. Changing either value means changing the expected lines in both scripts too.
const QString kUser = QStringLiteral("mailrelayqz");
const QString kPassword = QStringLiteral("314927");

// The scripts expect the client to greet with the machine's own host name from QHostInfo, ended by
// CRLF as every SMTP line is.
QByteArray ehloLine() {
    return "EHLO " + QHostInfo::localHostName().toUtf8() + "\r\n";
}

// The whole login as the client must make it: each command with its reply.
std::vector<Step> loginScript() {
    // The EHLO reply spans three lines and offers AUTH LOGIN. Each 334 prompt must be answered
    // with exactly the encoded line that follows it, and only the final 235 completes the login.
    return {
        Server::send("220 relay.test ESMTP\r\n"),
        Server::expect(ehloLine()),
        Server::send("250-relay.test\r\n250-8BITMIME\r\n250 AUTH LOGIN\r\n"),
        Server::expect("AUTH LOGIN\r\n"),
        Server::send("334 VXNlcm5hbWU6\r\n"),
        Server::expect("bWFpbHJlbGF5cXo=\r\n"),
        Server::send("334 UGFzc3dvcmQ6\r\n"),
        Server::expect("MzE0OTI3\r\n"),
        Server::send("235 2.7.0 Authentication successful\r\n"),
    };
}

// Takes the left script by value so a temporary can be extended in place. Tests chain login, mail
// and quit scripts with it, in that order.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every session is expected to end with QUIT, including those whose login or send failed. In these
// tests the QUIT comes when the connection is destroyed or disconnected.
std::vector<Step> quitScript() {
    return {Server::expect("QUIT\r\n"), Server::send("221 bye\r\n")};
}

// Always dials the loopback address on the port the scripted server listens on. The argument 2 is
// passed as it stands in every test.
bool connectTo(CMailConnection& connection, const Server& server) {
    return connection.Connect(QStringLiteral("127.0.0.1"), 2, kUser, kPassword, server.port());
}

// Turns literal text into a regex that matches only that exact text, so the Date line is the only
// loosely matched part of the content.
QString escaped(const char* literal) {
    return QRegularExpression::escape(QString::fromUtf8(literal));
}

// A regex fragment, unescaped on purpose, for the Date header: weekday and month as three letters,
// day and time as two-digit fields, a four-digit year, and a signed four-digit zone offset.
const char kDatePattern[] = "Date: [A-Z][a-z]{2}, \\d{2} [A-Z][a-z]{2} \\d{4} \\d{2}:\\d{2}:\\d{2} "
                            "[+-]\\d{4}\r\n";

TEST(SmtpDialogue, sends_single_part_message_through_whole_dialogue_and_quits_on_destruction) {
    // The expected content shows the client's transformations. The "; " list becomes a
    // comma-separated To header, and Bcc appears in no header. The leading dot is doubled, "\n"
    // becomes CRLF, é goes out as quoted-printable "=C3=A9", and "=" goes out as "=3D".
    const QString content = escaped("From: Jane Doe <kestrix@localhost>\r\n"
                                    "To: Friend <friend@example.com>,second@example.com\r\n"
                                    "Cc: cc@example.com\r\n"
                                    "Subject: Thread 42\r\n") +
                            kDatePattern +
                            escaped("X-Mailer: CMailConnection v2.17\r\n"
                                    "MIME-Version: 1.0\r\n"
                                    "Content-Type: text/plain; charset=utf-8\r\n"
                                    "Content-Transfer-Encoding: quoted-printable\r\n"
                                    "Reply-To: jane@example.org\r\n"
                                    "\r\n"
                                    "\r\n"
                                    "..dot first\r\n"
                                    "caf=C3=A9 =3D41"
                                    "\r\n.\r\n");
    // Each recipient gets its own RCPT, in the order To, To, Cc, Bcc. The hidden address reaches
    // the server only here. expectPattern reads up to the end-of-data marker and then matches the
    // whole chunk against the pattern.
    Server server(loginScript() +
                  std::vector<Step>{
                      Server::expect("MAIL FROM:<kestrix@localhost>\r\n"),
                      Server::send("250 ok\r\n"),
                      Server::expect("RCPT TO:<friend@example.com>\r\n"),
                      Server::send("250 ok\r\n"),
                      Server::expect("RCPT TO:<second@example.com>\r\n"),
                      Server::send("250 ok\r\n"),
                      Server::expect("RCPT TO:<cc@example.com>\r\n"),
                      Server::send("250 ok\r\n"),
                      Server::expect("RCPT TO:<hidden@example.com>\r\n"),
                      Server::send("250 ok\r\n"),
                      Server::expect("DATA\r\n"),
                      Server::send("354 go ahead\r\n"),
                      Server::expectPattern(content, "\r\n.\r\n"),
                      Server::send("250 queued as 7\r\n"),
                  } +
                  quitScript());
    {
        CMailMessage message;
        message.SetFrom(
            CMailAddress(QStringLiteral("Jane Doe"), QStringLiteral("kestrix@localhost")));
        // AddRecipients splits a ";"-separated list, and each entry may carry a display name
        // before the angle-bracketed address.
        ASSERT_TRUE(message.AddRecipients(
            QStringLiteral("Friend <friend@example.com>; second@example.com"), CMailMessage::To));
        ASSERT_TRUE(message.AddRecipients(QStringLiteral("cc@example.com"), CMailMessage::Cc));
        ASSERT_TRUE(message.AddRecipients(QStringLiteral("hidden@example.com"), CMailMessage::Bcc));
        message.SetSubject(QStringLiteral("Thread 42"));
        // An empty display name makes the Reply-To header carry the bare address.
        message.SetReplyTo(CMailAddress({}, QStringLiteral("jane@example.org")));
        message.SetTextBody(QStringLiteral(".dot first\ncafé =41"));

        // The inner block destroys the connection before finish(), and destruction is what sends
        // the QUIT the script waits for.
        CMailConnection connection;
        ASSERT_TRUE(connectTo(connection, server));
        EXPECT_TRUE(connection.SendMail(message));
        // LastReply keeps the server's last reply without its CRLF, and LastReplyCode holds its
        // leading number.
        EXPECT_EQ(connection.LastReply(), "250 queued as 7");
        EXPECT_EQ(connection.LastReplyCode(), 250);
    }
    // finish() returns an empty string only when every scripted step was met in order, and
    // otherwise describes what went wrong.
    EXPECT_EQ(server.finish().toStdString(), "");
}

TEST(SmtpDialogue, accepts_multi_line_reply_at_first_line_end_and_skips_its_rest) {
    // The EHLO reply is accepted after its first line; its remaining lines arrive before and
    // apart from the reply to AUTH LOGIN and must not be taken for it.
    Server server(std::vector<Step>{
                      Server::send("220 relay.test ESMTP\r\n"),
                      Server::expect(ehloLine()),
                      Server::send("250-relay.test\r\n"),
                      Server::expect("AUTH LOGIN\r\n"),
                      Server::send("250-SIZE 1000\r\n"),
                      Server::pause(300),
                      Server::send("250 AUTH LOGIN\r\n"),
                      Server::pause(300),
                      Server::send("334 VXNlcm5hbWU6\r\n"),
                      Server::expect("bWFpbHJlbGF5cXo=\r\n"),
                      Server::send("334 UGFzc3dvcmQ6\r\n"),
                      Server::expect("MzE0OTI3\r\n"),
                      Server::send("235 ok\r\n"),
                  } +
                  quitScript());
    {
        // The two pauses make the leftover EHLO lines arrive as separate reads. If the client took
        // "250-SIZE 1000" or "250 AUTH LOGIN" as the AUTH reply, it would see 250 instead of 334
        // and the login would fail.
        CMailConnection connection;
        EXPECT_TRUE(connectTo(connection, server));
    }
    EXPECT_EQ(server.finish().toStdString(), "");
}

TEST(SmtpDialogue, fails_login_when_second_prompt_is_not_password) {
    Server server(std::vector<Step>{
                      Server::send("220 relay.test ESMTP\r\n"), Server::expect(ehloLine()),
                      Server::send("250 relay.test\r\n"), Server::expect("AUTH LOGIN\r\n"),
                      Server::send("334 VXNlcm5hbWU6\r\n"), Server::expect("bWFpbHJlbGF5cXo=\r\n"),
                      Server::send("334 UGFzczo=\r\n"), // "Pass:"
                  } +
                  quitScript());
    {
        CMailConnection connection;
        // The second prompt differs from the expected password prompt, so the client must fail
        // without sending the password. The script still expects QUIT afterwards.
        EXPECT_FALSE(connectTo(connection, server));
        EXPECT_FALSE(connection.IsConnected());
        // The unexpected prompt stays available as the last reply, so a caller can see why the
        // login stopped.
        EXPECT_EQ(connection.LastReply(), "334 UGFzczo=");
    }
    EXPECT_EQ(server.finish().toStdString(), "");
}

// name becomes the suffix of each test's name, and error is the LastError value expected once the
// wrong reply is seen.
struct WrongReplyCase {
    const char* name;
    int failingStep; ///< index into the dialogue below
    int error;
};

// The dialogue of a one-recipient message: what the client sends, and the right reply.
struct Exchange {
    // An empty command marks a step where the client sends nothing of its own: the greeting, and
    // the reply that follows the message content.
    QByteArray command;
    QByteArray reply;
};

std::vector<Exchange> plainDialogue() {
    return {
        {{}, "220 relay.test ESMTP\r\n"},
        {ehloLine(), "250 relay.test\r\n"},
        {"AUTH LOGIN\r\n", "334 VXNlcm5hbWU6\r\n"},
        {"bWFpbHJlbGF5cXo=\r\n", "334 UGFzc3dvcmQ6\r\n"},
        {"MzE0OTI3\r\n", "235 ok\r\n"},
        {"MAIL FROM:<kestrix@localhost>\r\n", "250 ok\r\n"},
        {"RCPT TO:<friend@example.com>\r\n", "250 ok\r\n"},
        {"DATA\r\n", "354 go ahead\r\n"},
        {{}, "250 queued\r\n"}, // after the message content
        {"QUIT\r\n", "221 bye\r\n"},
    };
}

// Steps 0 to 4 belong to Connect, so a wrong reply there fails the connection. Step 8 answers the
// content, and step 9 answers QUIT, which only Disconnect sends.
constexpr int kFirstMailStep = 5;
constexpr int kContentStep = 8;
constexpr int kQuitStep = 9;

class WrongReply : public testing::TestWithParam<WrongReplyCase> {};

// The script is the plain dialogue cut off after the failing step, whose reply is swapped for a
// 554.
TEST_P(WrongReply, stops_with_error_code_and_keeps_reply_text) {
    const WrongReplyCase& row = GetParam();
    const QByteArray wrong = "554 refused here\r\n";
    std::vector<Step> script;
    const std::vector<Exchange> dialogue = plainDialogue();
    for (int i = 0; i <= row.failingStep; ++i) {
        // The content carries a send-time Date line, so it is matched loosely up to the
        // end-of-data marker.
        if (i == kContentStep)
            script.push_back(Server::expectPattern(".*", "\r\n.\r\n"));
        else if (!dialogue[size_t(i)].command.isEmpty())
            script.push_back(Server::expect(dialogue[size_t(i)].command));
        script.push_back(Server::send(i == row.failingStep ? wrong : dialogue[size_t(i)].reply));
    }
    // When QUIT itself is refused, nothing follows. For any other failure the client is still
    // expected to end the session with QUIT.
    if (row.failingStep != kQuitStep)
        script = script + quitScript();
    Server server(script);
    {
        CMailMessage message;
        message.SetFrom(CMailAddress({}, QStringLiteral("kestrix@localhost")));
        message.AddRecipients(QStringLiteral("friend@example.com"), CMailMessage::To);
        message.SetTextBody(QStringLiteral("hello"));

        CMailConnection connection;
        const bool connected = connectTo(connection, server);
        // Connect must succeed exactly when the refused step lies at MAIL FROM or later.
        EXPECT_EQ(connected, row.failingStep >= kFirstMailStep);
        if (connected) {
            const bool sent = connection.SendMail(message);
            // SendMail never sends QUIT, so it succeeds only in the QUIT case. There, Disconnect
            // receives the 554 and reports false.
            EXPECT_EQ(sent, row.failingStep == kQuitStep);
            if (sent) {
                EXPECT_FALSE(connection.Disconnect());
            }
        }
        // Whichever step failed, the refusal's text and code remain readable afterwards.
        EXPECT_EQ(connection.LastError(), row.error);
        EXPECT_EQ(connection.LastReply(), "554 refused here");
        EXPECT_EQ(connection.LastReplyCode(), 554);
    }
    EXPECT_EQ(server.finish().toStdString(), "");
}

// Login-phase steps (0 to 4) expect one error value and mail-phase steps (5 to 9) another. The
// lambda makes each row's name part of the generated test name.
INSTANTIATE_TEST_SUITE_P(
    EachStep, WrongReply,
    testing::Values(WrongReplyCase{"greeting", 0, 10043}, WrongReplyCase{"ehlo", 1, 10043},
                    WrongReplyCase{"auth_login", 2, 10043}, WrongReplyCase{"user_name", 3, 10043},
                    WrongReplyCase{"password", 4, 10043}, WrongReplyCase{"mail_from", 5, 22},
                    WrongReplyCase{"rcpt_to", 6, 22}, WrongReplyCase{"data", 7, 22},
                    WrongReplyCase{"end_of_data", 8, 22}, WrongReplyCase{"quit", 9, 22}),
    [](const testing::TestParamInfo<WrongReplyCase>& info) { return info.param.name; });

TEST(SmtpDialogue, gives_up_after_silence_limit_with_timeout_error) {
    // The greeting is cut short with no CRLF, so the reply never completes.
    Server server(std::vector<Step>{Server::send("220 rel")} + quitScript());
    {
        CMailConnection connection;
        // This limit alone decides the outcome: the client gives up when no complete reply arrives
        // within it.
        connection.SetReplyTimeout(400);
        EXPECT_FALSE(connectTo(connection, server));
        EXPECT_EQ(connection.LastError(), 10060);
        // The partial text received before giving up is kept as the last reply.
        EXPECT_EQ(connection.LastReply(), "220 rel");
    }
    EXPECT_EQ(server.finish().toStdString(), "");
}

// The greeting arrives in three pieces, and the client must join them into one reply. The EHLO
// reply is 30 lines of 318 bytes plus a 16-byte last line, 9556 bytes in all, sent as 5000 and
// 4556 bytes with a pause between.
TEST(SmtpDialogue, assembles_reply_split_across_reads_and_longer_than_first_buffer) {
    QByteArray longEhlo;
    for (int i = 0; i < 30; ++i)
        longEhlo += "250-X-EXTENSION-" + QByteArray(300, char('A' + i % 26)) + "\r\n";
    longEhlo += "250 AUTH LOGIN\r\n";
    std::vector<Step> script = {
        Server::send("2"),
        Server::pause(300),
        Server::send("20 relay"),
        Server::pause(300),
        Server::send(".test\r\n"),
        Server::expect(ehloLine()),
        Server::send(longEhlo.left(5000)),
        Server::pause(300),
        Server::send(longEhlo.mid(5000)),
    };
    const std::vector<Step> login = loginScript();
    // Skipping the first three login steps (greeting, EHLO and its reply) resumes the stock login
    // at the AUTH LOGIN command.
    script = script + std::vector<Step>(login.begin() + 3, login.end()) + quitScript();
    Server server(script);
    {
        CMailConnection connection;
        EXPECT_TRUE(connectTo(connection, server));
    }
    EXPECT_EQ(server.finish().toStdString(), "");
}

TEST(SmtpDialogue, rejects_reply_beyond_size_limit) {
    // A greeting of 70000 bytes with no CRLF must make the client stop with its size error rather
    // than keep buffering.
    Server server(std::vector<Step>{Server::send(QByteArray(70000, 'x'))} + quitScript());
    {
        CMailConnection connection;
        EXPECT_FALSE(connectTo(connection, server));
        EXPECT_EQ(connection.LastError(), 10040);
    }
    EXPECT_EQ(server.finish().toStdString(), "");
}

TEST(SmtpDialogue, drops_connection_without_end_of_data_when_attachment_cannot_be_read) {
    // The attachment file is created empty and closed at once, then removed after AddAttachments.
    // The read therefore fails only while SendMail is writing the content.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("gone.bin"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The script ends right after the attachment's part headers, with no end-of-data and no QUIT.
    // This holds the client to dropping the connection instead of finishing the message.
    Server server(loginScript() + std::vector<Step>{
                                      Server::expect("MAIL FROM:<kestrix@localhost>\r\n"),
                                      Server::send("250 ok\r\n"),
                                      Server::expect("RCPT TO:<friend@example.com>\r\n"),
                                      Server::send("250 ok\r\n"),
                                      Server::expect("DATA\r\n"),
                                      Server::send("354 go ahead\r\n"),
                                      Server::expectPattern(".*", "filename=gone.bin\r\n\r\n"),
                                  });
    {
        CMailMessage message;
        message.SetFrom(CMailAddress({}, QStringLiteral("kestrix@localhost")));
        message.AddRecipients(QStringLiteral("friend@example.com"), CMailMessage::To);
        message.AddAttachments(path);
        ASSERT_TRUE(QFile::remove(path));

        CMailConnection connection;
        ASSERT_TRUE(connectTo(connection, server));
        EXPECT_FALSE(connection.SendMail(message));
        EXPECT_EQ(connection.LastError(), 30);
        // After a failed attachment read, the client is left disconnected, not merely failed.
        EXPECT_FALSE(connection.IsConnected());
    }
    EXPECT_EQ(server.finish().toStdString(), "");
}

// What the client must send for a message after the login: envelope, then the content with
// any date.
std::vector<Step> mailScript(const CMailMessage& message) {
    // Builds the expected dialogue from the message itself. It gives one RCPT per address in To,
    // Cc, Bcc order, and the content comes from writing the message through the same dot-stuffing
    // sink into a byte buffer.
    std::vector<Step> steps = {
        Server::expect("MAIL FROM:<" + message.From().Address().toUtf8() + ">\r\n"),
        Server::send("250 ok\r\n"),
    };
    for (const auto type : {CMailMessage::To, CMailMessage::Cc, CMailMessage::Bcc}) {
        for (const CMailAddress& recipient : message.Recipients(type)) {
            steps.push_back(Server::expect("RCPT TO:<" + recipient.Address().toUtf8() + ">\r\n"));
            steps.push_back(Server::send("250 ok\r\n"));
        }
    }
    ByteArraySink bytes;
    DotStuffingSink stuffed(bytes);
    // A failure here is recorded against whichever test called the helper.
    EXPECT_TRUE(message.WriteContent(stuffed));
    const QString content = QString::fromUtf8(bytes.bytes() + "\r\n.\r\n");
    // Finds the Date line so its text can be replaced by the pattern. For "A\r\nDate: x\r\nB",
    // indexOf gives 1, so date is 3. The next CRLF is at 10, so afterDate is 12, leaving "A\r\n"
    // before and "B" after.
    const qsizetype date = content.indexOf(QStringLiteral("\r\nDate: ")) + 2;
    const qsizetype afterDate = content.indexOf(QStringLiteral("\r\n"), date) + 2;
    steps.push_back(Server::expect("DATA\r\n"));
    steps.push_back(Server::send("354 go ahead\r\n"));
    steps.push_back(Server::expectPattern(QRegularExpression::escape(content.left(date)) +
                                              kDatePattern +
                                              QRegularExpression::escape(content.mid(afterDate)),
                                          "\r\n.\r\n"));
    steps.push_back(Server::send("250 queued\r\n"));
    return steps;
}

// The baseline message that every hostile case starts from. The é ensures a non-ASCII body.
CMailMessage plainMessage() {
    CMailMessage message;
    message.SetFrom(CMailAddress(QStringLiteral("Jane"), QStringLiteral("kestrix@localhost")));
    message.AddRecipients(QStringLiteral("friend@example.com"), CMailMessage::To);
    message.SetSubject(QStringLiteral("Hi"));
    message.SetTextBody(QStringLiteral("café"));
    return message;
}

// harmless is empty exactly when the value must be refused, so bool(harmless) states whether apply
// should return true.
struct HostileCase {
    const char* field;
    /// Puts a value with the control characters inside into the message or the connection;
    /// false when that was refused.
    std::function<bool(CMailMessage&, CMailConnection&, const QString&)> apply;
    /// Puts the same value with a blank for the control characters, as it must go out;
    /// empty for a value that must be refused.
    std::function<void(CMailMessage&)> harmless;
};

// Runs 12 fields against 4 control sequences, 48 sessions in all. A refused value must leave the
// message as plainMessage built it. An accepted one must go out with a single blank where the
// controls were, even for "\r\n".
TEST(SmtpDialogue, refuses_or_defuses_line_breaks_and_nul_in_every_field) {
    // Without the control characters every value below would be taken: only they are refused.
    const QString evilField = QStringLiteral("Bcc: evil@example.com");
    const QString evilAddress = QStringLiteral("evil@example.net");
    const std::vector<HostileCase> cases = {
        {"subject",
         [&](CMailMessage& m, CMailConnection&, const QString& x) {
             m.SetSubject("Hi" + x + evilField);
             return true;
         },
         [&](CMailMessage& m) { m.SetSubject("Hi " + evilField); }},
        {"from name",
         [&](CMailMessage& m, CMailConnection&, const QString& x) {
             return m.SetFrom(CMailAddress("Jane" + x + evilField, "kestrix@localhost"));
         },
         [&](CMailMessage& m) {
             m.SetFrom(CMailAddress("Jane " + evilField, "kestrix@localhost"));
         }},
        {"from address",
         [&](CMailMessage& m, CMailConnection&, const QString& x) {
             return m.SetFrom(CMailAddress("Jane", "kestrix@localhost" + x + evilAddress));
         },
         {}},
        {"to name",
         [&](CMailMessage& m, CMailConnection&, const QString& x) {
             return m.AddRecipients("Two" + x + evilField + " <two@example.com>", CMailMessage::To);
         },
         [&](CMailMessage& m) {
             m.AddRecipients("Two " + evilField + " <two@example.com>", CMailMessage::To);
         }},
        {"to address",
         [&](CMailMessage& m, CMailConnection&, const QString& x) {
             return m.AddRecipients("two@example.com" + x + evilAddress, CMailMessage::To);
         },
         {}},
        {"cc address",
         [&](CMailMessage& m, CMailConnection&, const QString& x) {
             return m.AddRecipients("two@example.com" + x + evilAddress, CMailMessage::Cc);
         },
         {}},
        {"bcc address",
         [&](CMailMessage& m, CMailConnection&, const QString& x) {
             return m.AddRecipients("two@example.com" + x + evilAddress, CMailMessage::Bcc);
         },
         {}},
        {"reply-to name",
         [&](CMailMessage& m, CMailConnection&, const QString& x) {
             return m.SetReplyTo(CMailAddress("Jane" + x + evilField, "jane@example.org"));
         },
         [&](CMailMessage& m) {
             m.SetReplyTo(CMailAddress("Jane " + evilField, "jane@example.org"));
         }},
        {"reply-to address",
         [&](CMailMessage& m, CMailConnection&, const QString& x) {
             return m.SetReplyTo(CMailAddress({}, "jane@example.org" + x + evilAddress));
         },
         {}},
        {"header line",
         [&](CMailMessage& m, CMailConnection&, const QString& x) {
             return m.AddHeaderLine(("X-Thread: 42" + x + evilField).toUtf8());
         },
         {}},
        {"charset",
         [&](CMailMessage& m, CMailConnection&, const QString& x) {
             return m.SetCharset(("utf-8" + x + "x").toUtf8());
         },
         {}},
        {"ehlo name",
         [&](CMailMessage&, CMailConnection& c, const QString& x) {
             return c.SetLocalHostName("client" + x + evilAddress);
         },
         {}},
    };
    const QString controls[] = {QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"),
                                QString(QChar(u'\0'))};
    for (const HostileCase& row : cases) {
        for (const QString& control : controls) {
            // Names the field and the control in hex, for example "subject with 0d0a", so a
            // failing run can be told apart.
            const std::string label =
                row.field + (" with " + control.toUtf8().toHex()).toStdString();
            CMailMessage message = plainMessage();
            // Held by pointer so reset() can destroy it, sending QUIT, before finish() checks the
            // script.
            auto connection = std::make_unique<CMailConnection>();
            EXPECT_EQ(row.apply(message, *connection, control), bool(row.harmless)) << label;
            CMailMessage expected = plainMessage();
            if (row.harmless)
                row.harmless(expected);
            // The expected dialogue comes from the defused or untouched message. Any control
            // character that slips through breaks the byte-exact match.
            Server server(loginScript() + mailScript(expected) + quitScript());
            EXPECT_TRUE(connectTo(*connection, server)) << label;
            EXPECT_TRUE(connection->SendMail(message)) << label;
            connection.reset();
            EXPECT_EQ(server.finish().toStdString(), "") << label;
        }
    }
}

TEST(SmtpDialogue, shows_cannot_connect_box_when_server_refuses) {
    // Listening on port 0 takes a free port, and closing the probe leaves nothing listening there,
    // so the connect attempt is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    // Captures message-box requests made while it lives, so the test can check that exactly one
    // box was asked for and what it said.
    platform::MessageBoxRecorder boxes;
    CMailConnection connection;
    EXPECT_FALSE(connection.Connect(QStringLiteral("127.0.0.1"), 2, kUser, kPassword, closedPort));
    EXPECT_EQ(connection.LastError(), 10061);
    EXPECT_FALSE(connection.IsConnected());
    ASSERT_EQ(boxes.requests().size(), 1u);
    // The refused connection must produce the cannot-connect text with this caption, and no other
    // box.
    EXPECT_EQ(boxes.requests()[0].text, QStringLiteral("不能连接服务器"));
    EXPECT_EQ(boxes.requests()[0].caption, QStringLiteral("Kestrix 2005"));
}

} // namespace
