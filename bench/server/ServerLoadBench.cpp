// Load on lumora-server over loopback: GetForumPostListByColumn, page 1 and the last page of
// the biggest column, two keep-alive clients; and page 1 as the client asks for it (a fresh
// connection per call) while hostile peers hold 500 idle keep-alive connections and 50
// requests that drip in a byte a second. The server runs as a child process on a database
// seeded with bench:N threads (kept outside the source tree); LUMORA_BENCH_SERVER may name
// another build of the server to compare with.
#include "Database.h"
#include "Documents.h"
#include "ForumStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Passed to `posix_spawn`, so the server inherits this process's environment, including its
// LUMORA_* variables.
extern char** environ;

namespace {

// Reused across runs when present; seeding happens only when the file is missing.
constexpr char kDefaultDatabase[] = "/tmp/lumora-bench.db";
constexpr char kDefaultThreads[] = "1000000";
constexpr char kNamespace[] = "http://127.0.0.1/Services/LumoraServices";
constexpr int kBusyColumn = 1;
constexpr int kPageSize = 15;
constexpr int kIoTimeoutSeconds = 10;
// Once the buffer holds more than 1 MiB, `fill` stops reading and the exchange fails.
constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;

// The hostile load: idle keep-alive connections spread over ten addresses (each under the
// server's share per address), dripping requests from one more, the measured client from
// 127.0.0.1. All of 127.0.0.0/8 is this machine.
constexpr int kIdleConnections = 500;
// 500 idle connections over 10 addresses gives 50 per source address.
constexpr int kIdleAddresses = 10;
constexpr char kIdleAddressPrefix[] = "127.0.0.";
constexpr int kFirstIdleAddress = 10;
constexpr char kDripAddress[] = "127.0.0.20";
constexpr int kDrippingConnections = 50;
// Each dripping connection gets one more byte per interval.
constexpr std::chrono::seconds kDripInterval(1);
// How long set-up waits for all idle connections to get their first answer.
constexpr std::chrono::seconds kIdleAnswerWait(3);
constexpr int kCallsUnderLoad = 2000;

// Filled by `startServer` and `main`, then read by every benchmark.
struct BenchServer {
    pid_t pid = -1;
    int port = 0;
    std::string database;
    // Stays 1 when the page count can't be read.
    int lastPage = 1;
};

BenchServer g_server;

// An unset or empty variable gives the fallback.
std::string envOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// Spawns the server with stdout on a pipe and stderr discarded, then reads the port from the first
// line it prints.
bool startServer() {
    g_server.database = envOr("LUMORA_BENCH_DB", kDefaultDatabase);
    struct stat info {};
    const bool exists = ::stat(g_server.database.c_str(), &info) == 0;
    const std::string seed = "bench:" + envOr("LUMORA_BENCH_THREADS", kDefaultThreads);
    // Without LUMORA_BENCH_SERVER, the build-time server path is used.
    std::vector<std::string> arguments = {envOr("LUMORA_BENCH_SERVER", KESTRIX_LUMORA_SERVER_PATH),
                                          "--listen", "127.0.0.1:0", "--db", g_server.database};
    if (!exists) {
        arguments.push_back("--seed");
        arguments.push_back(seed);
    }
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    // The read end stays with this process; the child's stdout is the write end.
    int output[2];
    if (::pipe(output) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The child closes its copy of the read end, so only this process reads the pipe.
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const auto started = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&g_server.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (rc != 0) {
        ::close(output[0]);
        return false;
    }
    std::string line;
    char c = 0;
    while (line.size() < 256 && ::read(output[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    ::close(output[0]);
    const auto colon = line.rfind(':');
    if (colon == std::string::npos) {
        return false;
    }
    g_server.port = std::atoi(line.c_str() + colon + 1);
    // Measured from spawn to the first line; that gap is reported as the seeding time.
    if (!exists) {
        const auto seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, "seeded %s with %s in %.1f s\n", g_server.database.c_str(),
                     seed.c_str(), seconds);
    }
    // `atoi` gives 0 for text that isn't a number, which counts as failure.
    return g_server.port > 0;
}

// Waits for the child to exit; `main` calls it even after a failed start, and pid -1 is skipped.
void stopServer() {
    if (g_server.pid > 0) {
        ::kill(g_server.pid, SIGTERM);
        int status = 0;
        ::waitpid(g_server.pid, &status, 0);
    }
}

/** A loopback TCP socket from the given source address, connected; -1 on failure. */
int connectFrom(int port, const char* sourceAddress) {
    // Read and write time-outs turn a stalled server into failed calls instead of a hung
    // benchmark.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    timeval timeout{kIoTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    ::inet_pton(AF_INET, sourceAddress, &source.sin_addr);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

/** One keep-alive connection that sends a fixed request and reads Content-Length answers. */
class Client {
public:
    // Connects at once; on failure the socket stays -1 and every exchange returns empty.
    explicit Client(int port)
        : m_port(port) {
        connectSocket();
    }
    ~Client() {
        if (m_socket >= 0) {
            ::close(m_socket);
        }
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Bytes left over from the old connection are dropped.
    void connectSocket() {
        m_buffer.clear();
        m_socket = connectFrom(m_port, "127.0.0.1");
    }

    /** Sends the request and returns the body of a 200 answer; empty on any failure. */
    std::string exchange(const std::string& request) {
        // MSG_NOSIGNAL makes a send on a broken connection return an error instead of raising
        // SIGPIPE.
        if (m_socket < 0 || ::send(m_socket, request.data(), request.size(), MSG_NOSIGNAL) !=
                                static_cast<ssize_t>(request.size())) {
            return {};
        }
        std::size_t headerEnd = std::string::npos;
        while ((headerEnd = m_buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!fill()) {
                return {};
            }
        }
        const auto lengthAt = m_buffer.find("Content-Length: ");
        // Only an exact "HTTP/1.1 200" start with a case-matching Content-Length inside the
        // headers is accepted.
        if (lengthAt == std::string::npos || lengthAt > headerEnd ||
            m_buffer.compare(0, 12, "HTTP/1.1 200") != 0) {
            return {};
        }
        // 16 is the length of "Content-Length: "; the number is read from just after it.
        const std::size_t length = std::strtoul(m_buffer.c_str() + lengthAt + 16, nullptr, 10);
        while (m_buffer.size() < headerEnd + 4 + length) {
            if (!fill()) {
                return {};
            }
        }
        std::string body = m_buffer.substr(headerEnd + 4, length);
        // The server ends a keep-alive connection after many requests; open the next one.
        const bool closing =
            m_buffer.substr(0, headerEnd).find("Connection: close") != std::string::npos;
        // Only this answer is removed; any bytes beyond it stay for the next exchange.
        m_buffer.erase(0, headerEnd + 4 + length);
        if (closing) {
            ::close(m_socket);
            connectSocket();
        }
        return body;
    }

private:
    // Fails when the peer closes, on an error or time-out, or once the buffer already exceeds
    // `kMaxAnswerBytes`.
    bool fill() {
        char chunk[65536];
        const auto received = ::recv(m_socket, chunk, sizeof chunk, 0);
        if (received <= 0 || m_buffer.size() > kMaxAnswerBytes) {
            return false;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(received));
        return true;
    }

    int m_port;
    int m_socket = -1;
    std::string m_buffer;
};

// Content-Length is the byte size of the SOAP body built just above.
std::string pageRequest(int column, int page) {
    const std::string body =
        std::string("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                    "<soap:Header><CredentialSoapHeader xmlns=\"") +
        kNamespace +
        "\"><Username>pqlanternfeed</Username><Password>tRwoK38M~bzP90417</Password>"
        "</CredentialSoapHeader></soap:Header><soap:Body><GetForumPostListByColumn xmlns=\"" +
        kNamespace + "\"><forumColumnID>" + std::to_string(column) + "</forumColumnID><pageSize>" +
        std::to_string(kPageSize) + "</pageSize><currentPageIndex>" + std::to_string(page) +
        "</currentPageIndex></GetForumPostListByColumn></soap:Body></soap:Envelope>";
    return "POST /Lumora/Web/Services/LumoraServices.asmx HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"" +
           std::string(kNamespace) +
           "/GetForumPostListByColumn\"\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// Asks for page 1 and rounds the total count up to whole pages: 1000000 threads give (1000000 +
// 14) / 15 = 66667.
int lastPageOfBusyColumn() {
    Client client(g_server.port);
    const auto body = client.exchange(pageRequest(kBusyColumn, 1));
    const auto at = body.find("<totalCount>");
    if (at == std::string::npos) {
        return 1;
    }
    const long total = std::strtol(body.c_str() + at + 12, nullptr, 10);
    return static_cast<int>(std::max<long>(1, (total + kPageSize - 1) / kPageSize));
}

// Picks index fraction * (n - 1), truncated; 101 samples at 0.99 give index 99, and 1.0 gives the
// maximum. `nth_element` reorders the caller's vector.
double percentile(std::vector<double>& samples, double fraction) {
    if (samples.empty()) {
        return 0;
    }
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(index),
                     samples.end());
    return samples[index];
}

// Arg 0: page 1; arg 1: the last page of the biggest column.
void BM_ColumnPageOverHttp(benchmark::State& state) {
    // `lastPage` is set in `main` before any benchmark runs.
    const int page = state.range(0) == 0 ? 1 : g_server.lastPage;
    const std::string request = pageRequest(kBusyColumn, page);
    Client client(g_server.port);
    std::vector<double> latencies;
    latencies.reserve(1 << 20);
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const auto body = client.exchange(request);
        // A failed exchange is timed too, before the loop stops.
        latencies.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started)
                .count());
        if (body.empty()) {
            state.SkipWithError("the server did not answer");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    // kAvgThreads averages the two threads' values, each from its own latencies.
    state.counters["p50_us"] =
        benchmark::Counter(percentile(latencies, 0.50), benchmark::Counter::kAvgThreads);
    state.counters["p99_us"] =
        benchmark::Counter(percentile(latencies, 0.99), benchmark::Counter::kAvgThreads);
    state.counters["page"] = benchmark::Counter(page, benchmark::Counter::kAvgThreads);
}
// Two threads, each with its own Client, make the two keep-alive connections.
BENCHMARK(BM_ColumnPageOverHttp)->Arg(0)->Arg(1)->Threads(2)->UseRealTime()->MinTime(3.0);

// Reads the server's VmRSS in kB; -1 if the process or the line is missing.
long residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

/**
 * Peers that hold connections without doing anything useful: idle keep-alive connections that
 * made one request, and requests that drip in a byte a second (reopened when the server ends
 * them). Everything is closed when the object goes.
 */
class HostilePeers {
public:
    // A dripper whose connect failed holds -1 and is retried by the drip thread.
    explicit HostilePeers(int port)
        : m_port(port) {
        openIdle();
        for (int i = 0; i < kDrippingConnections; ++i) {
            m_drippers.push_back({connectFrom(m_port, kDripAddress), 0});
        }
        m_dripThread = std::thread([this] { drip(); });
    }

    // The stop flag and the join come before any close, because the drip thread still uses
    // `m_drippers`.
    ~HostilePeers() {
        m_stop.store(true);
        m_dripThread.join();
        for (const int fd : m_idle) {
            ::close(fd);
        }
        for (const auto& dripper : m_drippers) {
            if (dripper.fd >= 0) {
                ::close(dripper.fd);
            }
        }
    }

    HostilePeers(const HostilePeers&) = delete;
    HostilePeers& operator=(const HostilePeers&) = delete;

    int idleHeld() const { return static_cast<int>(m_idle.size()); }
    int idleAnswered() const { return m_idleAnswered; }

private:
    // Each idle connection asks for the version file once; the answers are awaited together,
    // for a bounded time, so a server that cannot answer them does not stall the set-up.
    void openIdle() {
        const std::string request =
            "GET /Lumora/Web/versioncheck.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        std::vector<pollfd> waiting;
        for (int i = 0; i < kIdleConnections; ++i) {
            const std::string source =
                kIdleAddressPrefix + std::to_string(kFirstIdleAddress + i % kIdleAddresses);
            const int fd = connectFrom(m_port, source.c_str());
            // Failed connects are skipped, so `idleHeld` can be below 500.
            if (fd < 0) {
                continue;
            }
            m_idle.push_back(fd);
            // Only connections whose request went out are awaited.
            if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) > 0) {
                waiting.push_back({fd, POLLIN, 0});
            }
        }
        const auto deadline = std::chrono::steady_clock::now() + kIdleAnswerWait;
        while (!waiting.empty() && std::chrono::steady_clock::now() < deadline) {
            // Polls in 100 ms steps, so the deadline is checked often.
            if (::poll(waiting.data(), waiting.size(), 100) <= 0) {
                continue;
            }
            for (auto& entry : waiting) {
                if ((entry.revents & POLLIN) != 0) {
                    char answer[4096];
                    if (::recv(entry.fd, answer, sizeof answer, 0) > 0) {
                        ++m_idleAnswered;
                    }
                    // Any first read counts as an answer; the entry is marked so it leaves the
                    // wait list, while the socket stays open in `m_idle`.
                    entry.fd = -1;
                }
            }
            std::erase_if(waiting, [](const pollfd& entry) { return entry.fd < 0; });
        }
    }

    // A request line and header fields a byte at a time, then an endless header value.
    void drip() {
        // After the head, 'x' is sent forever, so the header line never ends.
        const std::string head = "POST /Lumora/Web/Services/LumoraServices.asmx HTTP/1.1\r\n"
                                 "Host: 127.0.0.1\r\nX-Drip: ";
        while (!m_stop.load()) {
            for (auto& dripper : m_drippers) {
                const char next = dripper.sent < head.size() ? head[dripper.sent] : 'x';
                if (dripper.fd >= 0 && ::send(dripper.fd, &next, 1, MSG_NOSIGNAL) == 1) {
                    ++dripper.sent;
                    continue;
                }
                // A failed send or a missing socket is replaced by a new connection whose count
                // restarts at 0, so it begins the head again.
                if (dripper.fd >= 0) {
                    ::close(dripper.fd);
                }
                dripper = {connectFrom(m_port, kDripAddress), 0};
            }
            // Sleeps in 20 ms steps, so the destructor's stop flag is seen within about 20 ms.
            const auto until = std::chrono::steady_clock::now() + kDripInterval;
            while (!m_stop.load() && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }

    int m_port;
    std::vector<int> m_idle;
    int m_idleAnswered = 0;
    struct Dripper {
        int fd;
        std::size_t sent;
    };
    std::vector<Dripper> m_drippers;
    std::atomic<bool> m_stop{false};
    std::thread m_dripThread;
};

// Page 1 of the busy column, each call on a fresh connection as the client makes it. Arg 0:
// nothing else going on; arg 1: under the hostile load. The server's resident memory is taken
// before the load, with the load in place, and after the calls.
void BM_FreshCallUnderHostileLoad(benchmark::State& state) {
    const std::string request = pageRequest(kBusyColumn, 1);
    // The memory reading before the load is taken even for Arg 0, for comparison.
    const long rssBefore = residentKilobytes(g_server.pid);
    std::unique_ptr<HostilePeers> hostile;
    if (state.range(0) == 1) {
        hostile = std::make_unique<HostilePeers>(g_server.port);
    }
    // Taken after the constructor has opened every connection and waited for the idle answers.
    const long rssLoaded = residentKilobytes(g_server.pid);
    std::vector<double> latencies;
    latencies.reserve(kCallsUnderLoad);
    int failures = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        // A new Client per call, so connecting falls inside the timed span and the destructor
        // closes it.
        Client client(g_server.port);
        const auto body = client.exchange(request);
        latencies.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started)
                .count());
        // Failures are counted without stopping the run.
        failures += body.empty() ? 1 : 0;
    }
    const long rssAfter = residentKilobytes(g_server.pid);
    state.counters["p50_us"] = percentile(latencies, 0.50);
    state.counters["p99_us"] = percentile(latencies, 0.99);
    state.counters["max_us"] = percentile(latencies, 1.0);
    state.counters["failed"] = failures;
    state.counters["rss_before_kB"] = static_cast<double>(rssBefore);
    state.counters["rss_loaded_kB"] = static_cast<double>(rssLoaded);
    state.counters["rss_after_kB"] = static_cast<double>(rssAfter);
    if (hostile) {
        state.counters["idle_held"] = hostile->idleHeld();
        state.counters["idle_answered"] = hostile->idleAnswered();
    }
}
// A fixed 2000 calls per Arg instead of a minimum time.
BENCHMARK(BM_FreshCallUnderHostileLoad)->Arg(0)->Arg(1)->Iterations(kCallsUnderLoad)->UseRealTime();

// The same pages straight from the store and the document writer, without HTTP or SOAP.
void BM_ColumnPageInProcess(benchmark::State& state) {
    std::string error;
    // Opens the same database file the server uses.
    auto connection = lumora::Connection::open(g_server.database, error);
    if (!connection) {
        state.SkipWithError(error.c_str());
        return;
    }
    lumora::ForumStore store(*connection);
    // Uses the page count that `main` read over HTTP.
    const int page = state.range(0) == 0 ? 1 : g_server.lastPage;
    for (auto _ : state) {
        const auto rows = store.threadsByColumn(kBusyColumn, kPageSize, page);
        benchmark::DoNotOptimize(lumora::threadListDocument(rows));
    }
    state.counters["page"] = page;
}
BENCHMARK(BM_ColumnPageInProcess)->Arg(0)->Arg(1)->MinTime(1.0);

} // namespace

// Flags are parsed before the server starts; the last page is read before any benchmark needs it.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!startServer()) {
        std::fprintf(stderr, "lumora-server did not start\n");
        stopServer();
        return 1;
    }
    g_server.lastPage = lastPageOfBusyColumn();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stopServer();
    return 0;
}
