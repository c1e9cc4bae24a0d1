// One whole call as a newcomer measures it: kestrix-cli --repeat against a canned responder
// on loopback (connect, request, the 6 KB list answer, decode, close), beside a raw C socket
// exchange of the same bytes (connect, send, read the whole answer, close) in the same run.
// Rounds alternate between the two, so load on the machine falls on both alike; prints each
// round and the medians of the rounds with their ratio.
//   kestrix-call-timing [CALLS_PER_ROUND [ROUNDS]]

#include "CannedServer.h"
#include "ListAnswer.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kDefaultCalls = 500;
constexpr int kDefaultRounds = 7;
constexpr int kWarmup = 50;
constexpr int kCliTimeoutMs = 120000;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// Median microseconds of one raw exchange on a fresh connection; negative on failure.
double rawRound(int port, const QByteArray& request, qsizetype answerSize, int calls) {
    QByteArray buffer;
    std::vector<double> micros;
    for (int i = -kWarmup; i < calls; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const int socket = connectLoopback(port);
        const bool ok = socket >= 0 && rawExchange(socket, request, answerSize, buffer);
        if (socket >= 0)
            ::close(socket);
        if (!ok)
            return -1;
        if (i >= 0)
            micros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count());
    }
    return median(micros);
}

/// The median kestrix-cli reports for its calls; negative on failure.
double cliRound(int port, int calls) {
    QProcess cli;
    cli.start(QStringLiteral(KESTRIX_CLI_PATH),
              {QStringLiteral("--repeat"), QString::number(calls), QStringLiteral("--warmup"),
               QString::number(kWarmup), QStringLiteral("--url"),
               QStringLiteral("http://127.0.0.1:%1").arg(port),
               QStringLiteral("GetForumPostListByColumn"), QStringLiteral("forumColumnID=3"),
               QStringLiteral("pageSize=15"), QStringLiteral("currentPageIndex=1")});
    if (!cli.waitForFinished(kCliTimeoutMs) || cli.exitCode() != 0)
        return -1;
    for (const QByteArray& line : cli.readAllStandardError().split('\n')) {
        if (line.startsWith("RESULT kestrix-cli "))
            return line.split(' ').value(2).toDouble();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultCalls;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : kDefaultRounds;
    const QByteArray answer = httpAnswer(listResponseBody());
    CannedServer server(answer);
    const QByteArray request = listRequest(server.port());

    std::vector<double> raw;
    std::vector<double> cli;
    std::printf("round  raw exchange us  kestrix-cli call us  ratio\n");
    for (int round = 0; round < rounds; ++round) {
        const double r = rawRound(server.port(), request, answer.size(), calls);
        const double c = cliRound(server.port(), calls);
        if (r < 0 || c < 0) {
            std::fprintf(stderr, "kestrix-call-timing: round %d failed\n", round + 1);
            return 1;
        }
        raw.push_back(r);
        cli.push_back(c);
        std::printf("%5d  %15.1f  %19.1f  %5.2f\n", round + 1, r, c, c / r);
    }
    const double rawMedian = median(raw);
    const double cliMedian = median(cli);
    std::printf("median %14.1f  %19.1f  %5.2f\n", rawMedian, cliMedian, cliMedian / rawMedian);
    return 0;
}
