/*
 * Runs the built command-line client as a child process and checks its exit status, standard
 * output and standard error byte for byte. The tests expect exit status 0 on success, 1 when a
 * call fails and 2 for bad usage. Tests that reach a server first script a ScriptedPeer on a local
 * port and start it. They then run the client against that port and require the peer's script to
 * have run through. runCli strips the service URL variable from the inherited environment, so only
 * the arguments choose the endpoint.
 */
#include "ScriptedPeer.h"

#include "WorkedExample.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Limit for each wait on the child; a run that hangs is killed once this expires.
constexpr int kProcessTimeoutMs = 30000;

// exitCode stays -1 after a timeout or a crash, which matches none of the statuses 0, 1 or 2 that
// the tests expect.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

CliRun runCli(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without this, a value set in the developer's shell could point the client at some other
    // server.
    environment.remove(QStringLiteral("KESTRIX_SERVICE_URL"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KESTRIX_CLI_PATH), arguments);
    CliRun run;
    // On timeout the child is killed and waited for again so it is reaped, and the run comes back
    // with empty output.
    if (!process.waitForFinished(kProcessTimeoutMs)) {
        process.kill();
        process.waitForFinished(kProcessTimeoutMs);
        return run;
    }
    // A crash counts as -1 rather than as whatever exitCode() reports for an abnormal exit.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

TEST(KestrixCli, prints_the_envelope_bytes_exactly) {
    const CliRun run = runCli({QStringLiteral("--envelope"), QStringLiteral("--url"),
                               QStringLiteral("http://127.0.0.1:8080"),
                               QStringLiteral("SetUserOffline"), QStringLiteral("userID=7")});
    EXPECT_EQ(run.exitCode, 0);
    // With --envelope the client prints the request envelope to stdout and nothing to stderr. That
    // output must equal the worked-example envelope exactly.
    EXPECT_EQ(run.out.toStdString(), kSetUserOfflineEnvelope);
    EXPECT_TRUE(run.err.isEmpty());
}

TEST(KestrixCli, sends_left_out_inputs_empty) {
    const CliRun run = runCli(
        {QStringLiteral("--envelope"), QStringLiteral("SendMessage"), QStringLiteral("msg=a&b")});
    EXPECT_EQ(run.exitCode, 0);
    // Inputs that are not given (from, to) are written as 0. The & stays part of msg's value and
    // is escaped as &amp;.
    EXPECT_TRUE(run.out.contains("<from>0</from><to>0</to><msg>a&amp;b</msg>"));
}

TEST(KestrixCli, lists_every_operation) {
    const CliRun run = runCli({QStringLiteral("--list")});
    EXPECT_EQ(run.exitCode, 0);
    // Trimming first drops the final newline, so the split yields no empty last line and the count
    // is one line per operation.
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    EXPECT_EQ(lines.size(), 24);
    EXPECT_TRUE(run.out.contains("CreatForumPost(userID: int, TitleText: string, "
                                 "forumColumnID: int, forumPostPoint: int, contentText: string) "
                                 "-> CreatForumPostResult: boolean, forumPostID: int\n"));
}

TEST(KestrixCli, refuses_bad_usage_with_status_2) {
    // In order: an unknown operation, a wrong-case input name, a non-numeric int, a repeated
    // input, a zero repeat, an unknown option, and no arguments at all. Each must give status 2
    // and exactly one stderr line prefixed with the program name.
    const QStringList cases[] = {
        {QStringLiteral("NoSuchOperation")},
        {QStringLiteral("SetUserOffline"), QStringLiteral("userId=7")},
        {QStringLiteral("SetUserOffline"), QStringLiteral("userID=seven")},
        {QStringLiteral("SetUserOffline"), QStringLiteral("userID=1"), QStringLiteral("userID=2")},
        {QStringLiteral("--repeat"), QStringLiteral("0"), QStringLiteral("SetUserOffline")},
        {QStringLiteral("--bogus")},
        {},
    };
    for (const QStringList& arguments : cases) {
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.startsWith("kestrix-cli: ")) << run.err.constData();
        EXPECT_EQ(run.err.count('\n'), 1);
    }
}

TEST(KestrixCli, calls_and_reports_a_fault_on_one_line) {
    // A 500 answer carrying a SOAP Fault must make the client exit 1, print nothing to stdout, and
    // report the operation, error name, fault code and fault string on one stderr line.
    const QByteArray body =
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<soap:Fault><faultcode>soap:Client</faultcode><faultstring>Bad user</faultstring>"
        "</soap:Fault></soap:Body></soap:Envelope>";
    ScriptedPeer peer;
    peer.accept()
        .readRequest()
        .send("HTTP/1.1 500 Internal Server Error\r\nContent-Length: " +
              QByteArray::number(body.size()) + "\r\n\r\n" + body)
        .start();
    const CliRun run =
        runCli({QStringLiteral("--url"), QStringLiteral("http://127.0.0.1:%1").arg(peer.port()),
                QStringLiteral("SetUserOffline"), QStringLiteral("userID=7")});
    EXPECT_TRUE(peer.finish());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err.toStdString(), "kestrix-cli: SetUserOffline failed: SoapFault, fault code "
                                     "300 \"soap:Client\", fault string \"Bad user\"\n");
}

TEST(KestrixCli, posts_to_the_endpoint_whether_or_not_the_url_ends_in_a_slash) {
    const QByteArray body =
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><R>"
        "<SetUserOfflineResult>true</SetUserOfflineResult></R></soap:Body></soap:Envelope>";
    // Both base URL forms, with and without a trailing slash, must give the same request line,
    // with no doubled slash before the service path.
    for (const char* form : {"http://127.0.0.1:%1", "http://127.0.0.1:%1/"}) {
        ScriptedPeer peer;
        peer.accept()
            .readRequest()
            .send("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\n\r\n" + body)
            .start();
        const CliRun run =
            runCli({QStringLiteral("--url"), QString::fromLatin1(form).arg(peer.port()),
                    QStringLiteral("SetUserOffline"), QStringLiteral("userID=7")});
        EXPECT_TRUE(peer.finish()) << peer.errors().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(run.exitCode, 0) << form;
        EXPECT_EQ(run.out.toStdString(), "SetUserOfflineResult: true\n");
        ASSERT_EQ(peer.requests().size(), 1);
        // Exactly one request is expected per run, and it must be a POST to the service path.
        EXPECT_TRUE(peer.requests()[0].startsWith(
            "POST /Lumora/Web/Services/LumoraServices.asmx HTTP/1.1\r\n"))
            << peer.requests()[0].constData();
    }
}

TEST(KestrixCli, repeats_calls_and_prints_outputs_and_a_result_line) {
    const QByteArray body =
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<R><GetUserListOnlineResult>&lt;a/&gt;</GetUserListOnlineResult><totalCount>4"
        "</totalCount></R></soap:Body></soap:Envelope>";
    // Connection: close forces a new connection per call, so the peer scripts three accepts: one
    // warm-up call plus two repeats.
    const QByteArray answer = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body;
    ScriptedPeer peer;
    for (int i = 0; i < 3; ++i)
        peer.accept().readRequest().send(answer).close();
    peer.start();
    const CliRun run =
        runCli({QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--warmup"),
                QStringLiteral("1"), QStringLiteral("--url"),
                QStringLiteral("http://127.0.0.1:%1").arg(peer.port()),
                QStringLiteral("GetUserListOnline"), QStringLiteral("pageSize=20")});
    EXPECT_TRUE(peer.finish()) << peer.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.exitCode, 0);
    // Outputs are printed once, not once per call, and the escaped result text is shown decoded as
    // <a/>.
    EXPECT_EQ(run.out.toStdString(), "GetUserListOnlineResult: <a/>\ntotalCount: 4\n");
    // The timing line goes to stderr, not stdout, and its trailing 2 matches the --repeat count.
    EXPECT_TRUE(run.err.startsWith("RESULT kestrix-cli ")) << run.err.constData();
    EXPECT_TRUE(run.err.endsWith(" us/call 2\n")) << run.err.constData();
}

} // namespace
