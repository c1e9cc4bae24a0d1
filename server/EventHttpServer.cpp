#include "EventHttpServer.h"

#include <algorithm>

namespace lumora {

namespace {

constexpr std::string_view kInterimContinue = "HTTP/1.1 100 ";

/** A whole request in memory for the library to read, and the answer it writes. */
class MemoryExchange : public httplib::Stream {
public:
    explicit MemoryExchange(const RequestJob& job)
        : m_job(job) {}

    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }

    ssize_t read(char* ptr, std::size_t size) override {
        const std::string& bytes = m_job.bytes;
        if (m_read >= bytes.size()) {
            m_wantedMore = true;
            return 0;
        }
        const std::size_t count = std::min(size, bytes.size() - m_read);
        std::copy_n(bytes.data() + m_read, count, ptr);
        m_read += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, std::size_t size) override {
        // The body is here already, and the loop sent "100 Continue" itself if the peer was
        // waiting for it: the library's interim answer would only repeat it.
        if (m_answer.empty() && std::string_view(ptr, size).starts_with(kInterimContinue)) {
            return static_cast<ssize_t>(size);
        }
        m_answer.append(ptr, size);
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = m_job.peerAddress;
        port = m_job.peerPort;
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = m_job.localAddress;
        port = m_job.localPort;
    }

    socket_t socket() const override { return INVALID_SOCKET; }

    /** The library read the request to its last byte and no further. */
    bool readExactly() const { return m_read == m_job.bytes.size() && !m_wantedMore; }

    std::string takeAnswer() { return std::move(m_answer); }

private:
    const RequestJob& m_job;
    std::size_t m_read = 0;
    bool m_wantedMore = false;
    std::string m_answer;
};

} // namespace

EventHttpServer::EventHttpServer(ConnectionLoop::Limits limits, RefusalLogger refusalLogger)
    : m_refusalLogger(std::move(refusalLogger))
    , m_loop(
          limits, [this](const RequestJob& job) { return answer(job); },
          [this](int status, std::size_t bytes, Clock::time_point start) {
              currentRequest() = RequestTrace{start, {}};
              if (m_refusalLogger) {
                  m_refusalLogger(status, bytes);
              }
          }) {
    // The library writes these into its Keep-Alive header.
    set_keep_alive_timeout(limits.keepAliveTimeout.count());
    set_keep_alive_max_count(limits.keepAliveRequests);
}

EventHttpServer::RequestTrace& EventHttpServer::currentRequest() {
    thread_local RequestTrace trace;
    return trace;
}

int EventHttpServer::bindAddress(const std::string& address, int port) {
    return m_loop.bind(address, port);
}

bool EventHttpServer::serve() {
    return m_loop.run();
}

void EventHttpServer::requestStop() {
    m_loop.stop();
}

RequestAnswer EventHttpServer::answer(const RequestJob& job) {
    MemoryExchange exchange(job);
    currentRequest() = RequestTrace{job.start, {}};
    bool connectionClosed = false;
    bool readable = false; // the library reached the request's routing
    const bool served = process_request(exchange, job.lastOnConnection, connectionClosed,
                                        [&readable](httplib::Request&) { readable = true; });
    // After a request that could not be read, or not exactly as it was framed, nothing that
    // follows on the connection can be trusted to be a request: it ends with the answer.
    const bool keepOpen = served && readable && !connectionClosed && exchange.readExactly() &&
                          !currentRequest().closeAfter;
    return {exchange.takeAnswer(), keepOpen};
}

} // namespace lumora
