// lumora-server: the reference web service and pages the Kestrix client talks to.
#include "CommandLine.h"
#include "Service.h"
#include "WebServer.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

constexpr auto kStopRetryInterval = std::chrono::milliseconds(10);

// Waits for SIGINT or SIGTERM on its own thread (the signals are blocked everywhere else)
// and stops the server; repeats the stop until the serving loop has really ended, because
// a stop that arrives before the loop has started would otherwise be lost.
class StopOnSignal {
public:
    explicit StopOnSignal(lumora::WebServer& server)
        : m_server(server) {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
    }

    void start() {
        m_thread = std::thread([this] {
            int signal = 0;
            sigwait(&m_signals, &signal);
            while (!m_served.load()) {
                m_server.stop();
                std::this_thread::sleep_for(kStopRetryInterval);
            }
        });
    }

    // Called when serving has ended for any reason; wakes the waiting thread if needed.
    void finish() {
        m_served.store(true);
        if (m_thread.joinable()) {
            pthread_kill(m_thread.native_handle(), SIGTERM);
            m_thread.join();
        }
    }

private:
    lumora::WebServer& m_server;
    sigset_t m_signals{};
    std::atomic<bool> m_served{false};
    std::thread m_thread;
};

} // namespace

int main(int argc, char** argv) {
    const auto parsed = lumora::parseCommandLine(argc, argv);
    if (!parsed.options) {
        std::fprintf(parsed.helpRequested ? stdout : stderr, "%s%s", parsed.message.c_str(),
                     parsed.helpRequested ? "" : ("\n" + lumora::usageText()).c_str());
        return parsed.helpRequested ? 0 : 2;
    }
    const auto& options = *parsed.options;

    lumora::Service service(options);
    std::string error;
    if (!service.prepareDatabase(error)) {
        std::fprintf(stderr, "lumora-server: %s: %s\n", options.databasePath.c_str(),
                     error.c_str());
        return 1;
    }
    lumora::WebServer server(service);
    StopOnSignal stopper(server);

    const int port = server.bind(options.listenAddress, options.listenPort);
    if (port < 0) {
        std::fprintf(stderr, "lumora-server: cannot listen on %s:%d\n",
                     options.listenAddress.c_str(), options.listenPort);
        return 1;
    }
    std::printf("lumora-server listening on %s:%d\n", options.listenAddress.c_str(), port);
    std::fflush(stdout);

    stopper.start();
    const bool served = server.run();
    stopper.finish();
    std::fprintf(stderr, "lumora-server stopped\n");
    return served ? 0 : 1;
}
