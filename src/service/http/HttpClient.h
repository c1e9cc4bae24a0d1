#pragma once

#include "service/http/HttpConstants.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

#include <memory>
#include <optional>

/** @short A parsed absolute http URL: scheme, host, port, path and query ("extra"). */
struct ParsedUrl {
    QByteArray scheme;
    QByteArray host;
    int port = http::kDefaultPort;
    QByteArray path;  ///< starts with '/'; "/" when the URL names none
    QByteArray extra; ///< the query with its leading '?', or empty

    /// Only "http" URLs are accepted; bytes that could break the request line or the Host
    /// header (controls, spaces) are rejected.
    static std::optional<ParsedUrl> parse(QByteArrayView url);
    /// Resolves a Location value (absolute, or relative to this URL). A location that cannot
    /// be used yields a URL that isValid() rejects.
    ParsedUrl resolved(QByteArrayView location) const;
    bool isValid() const;
};

/** @short What to send: filled by the caller for every exchange. */
struct HttpRequestData {
    QByteArray method = "GET";
    QByteArray extraHeaders; ///< complete header lines, each ending in CR LF
    QByteArrayView body;     ///< not copied: must stay valid during navigate()
    QByteArray contentType;
    int timeoutMs = http::kDefaultTimeoutMs; ///< each send and receive wait
    int sendBlockSize = http::kDefaultBlockSize;
    int readBlockSize = http::kDefaultBlockSize;
    /// Bound on the whole navigate(), redirects included.
    int exchangeDeadlineMs = http::kExchangeDeadlineMs;
};

/** @short Why the last navigate() failed. */
enum class HttpFailure {
    None,
    BadUrl,              ///< not an http URL this client can reach (also a redirect target)
    Resolve,             ///< the host name did not resolve
    Connect,             ///< refused, unreachable, or no answer within the connect time-out
    Send,                ///< the connection failed while the request was written
    Receive,             ///< the connection failed while the response was read
    TimedOut,            ///< a wait ran out, or the whole exchange took too long
    PeerClosed,          ///< the server closed before the response was complete
    MalformedStatus,     ///< no usable status line
    HeaderBlockTooLarge, ///< status line and headers beyond http::kMaxHeaderBlock
    TooManyHeaderLines,  ///< more than http::kMaxHeaderLines lines in one block
    TooManyContinues,    ///< more than http::kMaxContinueBlocks "100 Continue" blocks
    BadContentLength,    ///< Content-Length is not a plain decimal number
    BadChunk,            ///< malformed chunk size line or chunk framing
    BodyTooLarge,        ///< the body would exceed http::kMaxBody
    TooManyRedirects,    ///< more than http::kMaxRedirects redirects in a row
    Status,              ///< a response arrived but its status is not acceptable
};

/** @short The HTTP/1.1 client of one service proxy; its connection is reused between
 * exchanges until the server or a failure closes it. Every wait is bounded. */
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// One whole exchange; true when a response was read and its status is acceptable.
    bool navigate(const ParsedUrl& url, const HttpRequestData& request);
    /// The last status code, -1 before a status line was read.
    int status() const;
    /// The body of the last response (valid until the next exchange).
    QByteArrayView body() const;
    /// A header of the last response by case-insensitive name; repeated headers are
    /// joined with commas. Null when absent.
    QByteArray header(QByteArrayView name) const;
    /// Why the last exchange failed; HttpFailure::None after a successful one.
    HttpFailure failure() const;
    /// Schemes named by www-authenticate and proxy-authenticate in the last response.
    QByteArrayList authenticationSchemes() const;
    /// Closes the connection; the next exchange reconnects.
    void close();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
