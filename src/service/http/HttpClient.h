#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <optional>

class EventSocket;

/** @short A parsed absolute http URL: scheme, host, port, path and query ("extra"). */
struct ParsedUrl {
    QByteArray scheme;
    QByteArray host;
    int port = 80;
    QByteArray path;  ///< starts with '/'; "/" when the URL names none
    QByteArray extra; ///< the query with its leading '?', or empty

    static std::optional<ParsedUrl> parse(QByteArrayView url);
    /// Resolves a Location value (absolute, or relative to this URL).
    ParsedUrl resolved(QByteArrayView location) const;
};

/** @short What to send: filled by the caller for every exchange. */
struct HttpRequestData {
    QByteArray method = "GET";
    QByteArray extraHeaders; ///< complete header lines, each ending in CR LF
    QByteArrayView body;     ///< not copied: must stay valid during navigate()
    QByteArray contentType;
    int timeoutMs = 10000;
    int sendBlockSize = 4096;
    int readBlockSize = 4096;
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
    /// Closes the connection; the next exchange reconnects.
    void close();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
