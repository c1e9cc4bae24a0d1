// Peak memory of building and sending a message with a 10 MB attachment to an SMTP sink on
// loopback. Run on its own: the peak resident size is per process.
#include "extras/mail/CMailConnection.h"
#include "extras/mail/CMailMessage.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <future>
#include <random>
#include <thread>

namespace {

// 10 MiB, that is 10485760 bytes.
constexpr qint64 kAttachmentSize = 10 * 1024 * 1024;
// Bounds each sink wait, so a stuck client makes the sink give up instead of hanging the join.
constexpr int kSinkWaitMs = 10000;

/** @short Answers every command with success and throws the message data away. */
class SmtpSink {
public:
    // Blocks until the worker thread has bound its port, so `port()` is valid as soon as
    // construction returns.
    SmtpSink() {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        m_thread = std::thread(&SmtpSink::run, this, std::move(listening));
        m_port = port.get();
    }
    // Joins the worker, which returns after serving two connections or after waiting `kSinkWaitMs`
    // in vain for one.
    ~SmtpSink() { m_thread.join(); }
    quint16 port() const { return m_port; }

private:
    // Waits until a whole line is buffered; false when no data comes within the wait.
    static bool readLine(QTcpSocket& socket, QByteArray& line) {
        while (!socket.canReadLine()) {
            if (!socket.waitForReadyRead(kSinkWaitMs))
                return false;
        }
        line = socket.readLine();
        return true;
    }

    static void reply(QTcpSocket& socket, const QByteArray& text) {
        socket.write(text);
        socket.waitForBytesWritten(kSinkWaitMs);
    }

    // Replies to one connection a line at a time until QUIT or a read times out; the two
    // credential lines must match exactly, line ending included, and any unrecognised command gets
    // 250.
    static void serve(QTcpSocket& socket) {
        reply(socket, "220 sink\r\n");
        QByteArray line;
        while (readLine(socket, line)) {
            if (line.startsWith("EHLO"))
                reply(socket, "250-sink\r\n250 AUTH LOGIN\r\n");
            else if (line.startsWith("AUTH"))
                reply(socket, "334 VXNlcm5hbWU6\r\n");
            else if (line == "bWFpbHJlbGF5cXo=\r\n")
                reply(socket, "334 UGFzc3dvcmQ6\r\n");
            else if (line == "MzE0OTI3\r\n")
                reply(socket, "235 ok\r\n");
            else if (line.startsWith("DATA")) {
                reply(socket, "354 go\r\n");
                QByteArray tail;
                // Only the last 5 bytes are kept, so memory stays flat and a terminator split
                // across reads is still found: "…\r\n" then ".\r\n" gives "\r\n.\r\n".
                while (!tail.endsWith("\r\n.\r\n") && socket.waitForReadyRead(kSinkWaitMs)) {
                    tail = (tail + socket.readAll()).right(5);
                }
                reply(socket, "250 ok\r\n");
            } else if (line.startsWith("QUIT")) {
                reply(socket, "221 bye\r\n");
                return;
            } else {
                reply(socket, "250 ok\r\n");
            }
        }
    }

    // Port 0 lets the system choose a free port, which is handed back through the promise.
    void run(std::promise<quint16> listening) {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        listening.set_value(server.serverPort());
        // Two connections: the warm-up send and the one measured iteration the benchmark is fixed
        // to.
        for (int connection = 0; connection < 2; ++connection) {
            if (!server.waitForNewConnection(kSinkWaitMs))
                return;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            serve(*socket);
        }
    }

    quint16 m_port = 0;
    std::thread m_thread;
};

// Peak resident size of the whole process, which Linux reports in kB.
long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool writeAttachment(const QString& path) {
    // Written in small pieces so that making the file does not raise the peak itself.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::mt19937 random(7);
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    // 160 pieces of 64 KiB, each refilled with new random bytes.
    for (qint64 done = 0; done < kAttachmentSize; done += piece.size()) {
        for (char& c : piece)
            c = char(random());
        if (file.write(piece) != piece.size())
            return false;
    }
    return true;
}

// An empty attachment path sends only the text body, as the warm-up does.
bool sendMessage(quint16 port, const QString& attachment) {
    CMailMessage message;
    message.SetFrom(CMailAddress(QStringLiteral("Jane"), QStringLiteral("kestrix@localhost")));
    message.AddRecipients(QStringLiteral("friend@example.com"), CMailMessage::To);
    message.SetTextBody(QStringLiteral("See the attachment."));
    if (!attachment.isEmpty())
        message.AddAttachments(attachment);
    CMailConnection connection;
    return connection.Connect(QStringLiteral("127.0.0.1"), 2, QStringLiteral("mailrelayqz"),
                              QStringLiteral("314927"), port) &&
           connection.SendMail(message) && connection.Disconnect();
}

void sendTenMegabyteAttachment(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("attachment.bin"));
    if (!writeAttachment(path)) {
        state.SkipWithError("cannot write the attachment");
        return;
    }
    SmtpSink sink;
    // A first small message brings the sockets and the rest of Qt Network into memory.
    if (!sendMessage(sink.port(), {})) {
        state.SkipWithError("warm-up send failed");
        return;
    }
    // Taken after the warm-up, so only growth caused by the large message is counted.
    const long before = peakResidentKilobytes();
    for (auto _ : state) {
        if (!sendMessage(sink.port(), path))
            state.SkipWithError("send failed");
    }
    // The peak never falls, so the delta is 0 when sending stays under the earlier peak.
    const long delta = peakResidentKilobytes() - before;
    state.counters["peak_rss_delta_MiB"] = double(delta) / 1024.0;
    state.counters["attachment_MiB"] = double(kAttachmentSize) / (1024.0 * 1024.0);
    // Peak growth in kB over attachment bytes: a delta of 20480 kB gives 20480 * 1024 / 10485760 =
    // 2.0 times the attachment.
    state.counters["delta_per_attachment"] = double(delta) * 1024.0 / double(kAttachmentSize);
    state.SetBytesProcessed(state.iterations() * kAttachmentSize);
}
BENCHMARK(sendTenMegabyteAttachment)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The Qt application object exists before any benchmark runs.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
