#include "service/http/HttpClient.h"

#include "service/http/EventSocket.h"
#include "service/http/HttpResponseReader.h"

#include <cerrno>

namespace {

int positiveOr(int value, int fallback) {
    return value > 0 ? value : fallback;
}

bool isAcceptable(int status) {
    return (status >= 200 && status <= 206) || status == 304 || status == 305;
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303;
}

/// "close" among the Connection header's tokens, in any case.
bool asksToClose(QByteArrayView connection) {
    while (!connection.isEmpty()) {
        const qsizetype comma = connection.indexOf(',');
        const QByteArrayView token = (comma < 0 ? connection : connection.first(comma)).trimmed();
        if (token.compare("close", Qt::CaseInsensitive) == 0)
            return true;
        connection = comma < 0 ? QByteArrayView() : connection.sliced(comma + 1);
    }
    return false;
}

/** @short Feeds the response reader from the connection, each wait bounded by the time-out
 * and the exchange deadline. */
class SocketSource : public ByteSource {
public:
    SocketSource(EventSocket& socket, int timeoutMs, const ExchangeDeadline& deadline)
        : m_socket(socket)
        , m_timeoutMs(timeoutMs)
        , m_deadline(deadline) {}
    qsizetype receive(char* data, qsizetype capacity) override {
        return m_socket.receive(data, capacity, m_timeoutMs, m_deadline);
    }

private:
    EventSocket& m_socket;
    int m_timeoutMs;
    const ExchangeDeadline& m_deadline;
};

/** @short One request as it goes on the wire; a redirect turns a POST into a GET without
 * body. */
struct OutgoingRequest {
    QByteArray method;
    QByteArrayView body;
    QByteArray contentType;
    QByteArrayView extraHeaders;
    int timeoutMs;
    int sendBlockSize;
    int readBlockSize;
};

void writeRequestText(QByteArray& text, const ParsedUrl& url, const OutgoingRequest& request) {
    text.resize(0);
    text.append(request.method).append(' ').append(url.path).append(url.extra);
    text.append(http::kProtocolSuffix);
    if (!request.body.isEmpty())
        text.append("Content-Length: ")
            .append(QByteArray::number(request.body.size()))
            .append("\r\n");
    if (!request.contentType.isEmpty())
        text.append("Content-Type: ").append(request.contentType).append("\r\n");
    text.append(request.extraHeaders);
    text.append("Host: ");
    if (url.host.contains(':'))
        text.append('[').append(url.host).append(']');
    else
        text.append(url.host);
    text.append("\r\n").append(http::kUserAgentLine).append("\r\n");
}

} // namespace

struct HttpClient::Private {
    HttpFailure exchange(const ParsedUrl& url, const OutgoingRequest& request,
                         const ExchangeDeadline& deadline);
    HttpFailure connectTo(const ParsedUrl& url, const ExchangeDeadline& deadline);
    HttpFailure send(const OutgoingRequest& request, const ExchangeDeadline& deadline);
    HttpFailure socketFailure(HttpFailure failure, const ExchangeDeadline& deadline) const;

    EventSocket socket;
    QByteArray connectedHost;
    int connectedPort = -1;
    QByteArray requestText;
    HttpResponse response;
    HttpFailure failure = HttpFailure::None;
};

HttpFailure HttpClient::Private::socketFailure(HttpFailure failure,
                                               const ExchangeDeadline& deadline) const {
    return socket.lastError() == ETIMEDOUT || deadline.passed() ? HttpFailure::TimedOut : failure;
}

HttpFailure HttpClient::Private::connectTo(const ParsedUrl& url, const ExchangeDeadline& deadline) {
    // A kept connection whose peer has gone (an idle time-out on the server) is replaced
    // before anything is sent on it, so no request is ever repeated.
    if (socket.isOpen() && (url.port != connectedPort || socket.isStale() ||
                            url.host.compare(connectedHost, Qt::CaseInsensitive) != 0))
        socket.close();
    if (socket.isOpen())
        return HttpFailure::None;
    const std::optional<ResolvedAddress> address = HostResolver::resolve(url.host, url.port);
    if (!address)
        return HttpFailure::Resolve;
    if (!socket.connect(*address, deadline))
        return socketFailure(HttpFailure::Connect, deadline);
    connectedHost = url.host;
    connectedPort = url.port;
    return HttpFailure::None;
}

HttpFailure HttpClient::Private::send(const OutgoingRequest& request,
                                      const ExchangeDeadline& deadline) {
    // The request text goes in one write and the body in blocks of sendBlockSize; when both
    // fit in one block they leave together, which puts the same bytes on the wire in one
    // segment instead of two.
    const QByteArrayView body = request.body;
    if (requestText.size() + body.size() <= request.sendBlockSize) {
        if (!socket.sendAll(requestText, body, request.timeoutMs, deadline))
            return socketFailure(HttpFailure::Send, deadline);
        return HttpFailure::None;
    }
    if (!socket.sendAll(requestText, {}, request.timeoutMs, deadline))
        return socketFailure(HttpFailure::Send, deadline);
    for (qsizetype sent = 0; sent < body.size(); sent += request.sendBlockSize) {
        const QByteArrayView block =
            body.sliced(sent, std::min<qsizetype>(request.sendBlockSize, body.size() - sent));
        if (!socket.sendAll(block, {}, request.timeoutMs, deadline))
            return socketFailure(HttpFailure::Send, deadline);
    }
    return HttpFailure::None;
}

HttpFailure HttpClient::Private::exchange(const ParsedUrl& url, const OutgoingRequest& request,
                                          const ExchangeDeadline& deadline) {
    response.clear();
    if (!url.isValid())
        return HttpFailure::BadUrl;
    if (const HttpFailure failed = connectTo(url, deadline); failed != HttpFailure::None)
        return failed;
    writeRequestText(requestText, url, request);
    if (const HttpFailure failed = send(request, deadline); failed != HttpFailure::None)
        return failed;

    SocketSource source(socket, request.timeoutMs, deadline);
    HttpResponseReader reader(source, response, request.readBlockSize);
    if (const HttpFailure failed = reader.read(request.method != "HEAD");
        failed != HttpFailure::None) {
        response.bodyLength = 0; // never hand out a partial body
        return failed == HttpFailure::Receive || failed == HttpFailure::PeerClosed
                   ? socketFailure(failed, deadline)
                   : failed;
    }
    if (reader.connectionSpent() || asksToClose(response.header("Connection")))
        socket.close();
    return HttpFailure::None;
}

HttpClient::HttpClient()
    : d(std::make_unique<Private>()) {}

HttpClient::~HttpClient() = default;

bool HttpClient::navigate(const ParsedUrl& url, const HttpRequestData& request) {
    const ExchangeDeadline deadline(
        positiveOr(request.exchangeDeadlineMs, http::kExchangeDeadlineMs));
    OutgoingRequest outgoing{request.method,
                             request.body,
                             request.contentType,
                             request.extraHeaders,
                             positiveOr(request.timeoutMs, http::kDefaultTimeoutMs),
                             positiveOr(request.sendBlockSize, http::kDefaultBlockSize),
                             positiveOr(request.readBlockSize, http::kDefaultBlockSize)};
    ParsedUrl target = url;
    for (int redirects = 0;; ++redirects) {
        d->failure = d->exchange(target, outgoing, deadline);
        if (d->failure != HttpFailure::None) {
            d->socket.close();
            return false;
        }
        const int status = d->response.status;
        if (isAcceptable(status))
            return true;
        if (!isRedirect(status)) {
            d->failure = HttpFailure::Status;
            d->socket.close();
            return false;
        }
        // A missing or empty Location names nowhere to go: it is no redirect, and resolving
        // it would only repeat the request to the same address.
        const QByteArray location = d->response.header("Location").trimmed();
        if (location.isEmpty())
            return true; // the caller sees the 30x status
        if (redirects == http::kMaxRedirects) {
            d->failure = HttpFailure::TooManyRedirects;
            d->socket.close();
            return false;
        }
        // A request that carries data (a posted question, a chat message) is never sent twice,
        // nor handed to whatever host the redirect names: the answer is asked for with a GET.
        if (outgoing.method != "GET" && outgoing.method != "HEAD") {
            outgoing.method = "GET";
            outgoing.body = {};
            outgoing.contentType.clear();
        }
        target = target.resolved(location);
    }
}

int HttpClient::status() const {
    return d->response.status;
}

QByteArrayView HttpClient::body() const {
    return d->response.body();
}

QByteArray HttpClient::header(QByteArrayView name) const {
    return d->response.header(name);
}

HttpFailure HttpClient::failure() const {
    return d->failure;
}

QByteArrayList HttpClient::authenticationSchemes() const {
    return d->response.authSchemes;
}

void HttpClient::close() {
    d->socket.close();
}
