#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

#include <vector>

struct HttpHeader {
    QByteArray name;
    QByteArray value;
};

/** @short What one response left behind: status, headers and the receive buffer that holds
 * the body in place. */
struct HttpResponse {
    int status = -1;
    std::vector<HttpHeader> headers;
    QByteArrayList authSchemes; ///< from www-authenticate and proxy-authenticate
    QByteArray buffer;          ///< status line, headers and (decoded) body
    qsizetype headerLength = 0;
    qsizetype bodyOffset = 0;
    qsizetype bodyLength = 0;

    /// Starts over for a new exchange; the buffer keeps its capacity.
    void clear();
    /// The value by case-insensitive name (repeats joined with commas); null when absent.
    QByteArray header(QByteArrayView name) const;
    /// Adds a header, joining a repeated name's value to the earlier one with a comma.
    void addHeader(QByteArrayView name, QByteArrayView value);
    QByteArrayView body() const { return QByteArrayView(buffer).sliced(bodyOffset, bodyLength); }
};
