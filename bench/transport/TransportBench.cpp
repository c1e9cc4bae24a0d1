// One SOAP-sized exchange through HttpClient beside a raw socket exchange of the same bytes,
// against an in-process keep-alive server that answers every request with the same ~6 KB.

#include "ScriptedPeer.h"

#include "service/http/HttpClient.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kSoapHeaders = "SOAPAction: \"http://127.0.0.1/Services/LumoraServices/"
                                "GetForumPostListByColumn\"\r\nAccept: text/xml\r\n";

QByteArray envelope(qsizetype size) {
    QByteArray text = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                      "<soap:Body><R>";
    // Each pass appends a 39-byte escaped chunk until the text reaches size - 32; the closing tags
    // add 32 bytes, so the result runs from size to size + 38 bytes. For example, envelope(1024)
    // stops at 992 or more before closing.
    while (text.size() < size - 32)
        text += "&lt;ForumPosts&gt;12&lt;/ForumPosts&gt;";
    return text + "</R></soap:Body></soap:Envelope>";
}

const QByteArray kRequestBody = envelope(1024);
const QByteArray kResponseBody = envelope(6144);
// Content-Length is taken from the built body, so it matches however far envelope() overshot its
// target.
const QByteArray kResponse = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n"
                             "Content-Length: " +
                             QByteArray::number(kResponseBody.size()) + "\r\n\r\n" + kResponseBody;

// Built on first call, so the server is started once and shared by every benchmark; its responder
// ignores the request and returns the same bytes each time.
ScriptedPeer& server() {
    static ScriptedPeer instance([](const QByteArray&) { return kResponse; });
    return instance;
}

HttpRequestData soapRequest() {
    HttpRequestData request;
    request.method = "POST";
    request.extraHeaders = kSoapHeaders;
    request.body = kRequestBody;
    request.contentType = "text/xml; charset=utf-8";
    return request;
}

ParsedUrl endpoint() {
    return *ParsedUrl::parse("http://127.0.0.1:" + QByteArray::number(server().port()) +
                             "/Lumora/Web/Services/LumoraServices.asmx");
}

// The raw benchmarks send this request, whose path matches endpoint() and whose Content-Length
// comes from kRequestBody.
QByteArray requestBytes() {
    return "POST /Lumora/Web/Services/LumoraServices.asmx HTTP/1.1\r\nContent-Length: " +
           QByteArray::number(kRequestBody.size()) +
           "\r\nContent-Type: text/xml; charset=utf-8\r\n" + kSoapHeaders +
           "Host: 127.0.0.1\r\nUser-Agent: Kestrix-Native/7.00\r\n\r\n" + kRequestBody;
}

int rawConnect() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(server().port()));
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
}

// Sends the whole request in one call, then reads until it has at least kResponse.size() bytes,
// without parsing anything. It returns false on a short send, an error or a closed peer.
bool rawExchange(int fd, const QByteArray& request, char* buffer, qsizetype capacity) {
    if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
        return false;
    qsizetype received = 0;
    // A byte count is enough because every answer is the same length. The next answer only follows
    // the next request, so a kept connection never reads into it.
    while (received < kResponse.size()) {
        const ssize_t got = ::recv(fd, buffer + received, size_t(capacity - received), 0);
        if (got <= 0)
            return false;
        received += got;
    }
    return true;
}

void BM_HttpClientKeptConnection(benchmark::State& state) {
    const ParsedUrl url = endpoint();
    const HttpRequestData request = soapRequest();
    HttpClient client;
    for (auto _ : state) {
        // The body-size check catches a truncated or misframed response that navigate() still
        // reports as success.
        if (!client.navigate(url, request) || client.body().size() != kResponseBody.size())
            state.SkipWithError("exchange failed");
        benchmark::DoNotOptimize(client.body().data());
    }
}
// Real time is used because most of each iteration is spent blocked on the socket while the server
// thread works, and CPU time would leave that out.
BENCHMARK(BM_HttpClientKeptConnection)->UseRealTime();

void BM_RawSocketKeptConnection(benchmark::State& state) {
    const QByteArray request = requestBytes();
    // The 4096 spare bytes mean the recv capacity stays above zero while fewer than
    // kResponse.size() bytes have arrived.
    QByteArray buffer(kResponse.size() + 4096, '\0');
    const int fd = rawConnect();
    for (auto _ : state) {
        if (!rawExchange(fd, request, buffer.data(), buffer.size()))
            state.SkipWithError("exchange failed");
    }
    ::close(fd);
}
BENCHMARK(BM_RawSocketKeptConnection)->UseRealTime();

// What each user action does: a fresh proxy, so a fresh client and connection.
void BM_HttpClientFreshConnection(benchmark::State& state) {
    const ParsedUrl url = endpoint();
    const HttpRequestData request = soapRequest();
    for (auto _ : state) {
        // Constructing the client inside the loop puts connection setup and teardown into every
        // timed iteration.
        HttpClient client;
        if (!client.navigate(url, request) || client.body().size() != kResponseBody.size())
            state.SkipWithError("exchange failed");
        benchmark::DoNotOptimize(client.body().data());
    }
}
BENCHMARK(BM_HttpClientFreshConnection)->UseRealTime();

void BM_RawSocketFreshConnection(benchmark::State& state) {
    const QByteArray request = requestBytes();
    QByteArray buffer(kResponse.size() + 4096, '\0');
    for (auto _ : state) {
        // Each iteration pays for the TCP handshake and close.
        const int fd = rawConnect();
        if (!rawExchange(fd, request, buffer.data(), buffer.size()))
            state.SkipWithError("exchange failed");
        ::close(fd);
    }
}
BENCHMARK(BM_RawSocketFreshConnection)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
