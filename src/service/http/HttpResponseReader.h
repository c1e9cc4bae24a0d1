#pragma once

#include "service/http/HttpClient.h"
#include "service/http/HttpResponse.h"

/** @short Where the reader's bytes come from: a connection, or memory in tests. */
class ByteSource {
public:
    virtual ~ByteSource() = default;
    /// Bytes received (> 0), 0 when the peer has closed, -1 on failure.
    virtual qsizetype receive(char* data, qsizetype capacity) = 0;
};

/** @short Reads one HTTP/1.1 response into an HttpResponse: the header block(s), then the
 * body by its framing (chunked, Content-Length, or up to the close). Receives straight into
 * the response's buffer and decodes chunks in place, so the body is a view into that buffer.
 * Every size and count the server controls is capped (see HttpConstants.h). */
class HttpResponseReader {
public:
    HttpResponseReader(ByteSource& source, HttpResponse& response, int readBlockSize);

    /// withBody is false for answers to HEAD. HttpFailure::None when a whole response was read.
    HttpFailure read(bool withBody);
    /// The server closed the connection to end the body, or sent bytes past the response:
    /// either way the connection cannot carry another exchange.
    bool connectionSpent() const { return m_connectionSpent; }

private:
    qsizetype receiveMore(qsizetype maxBytes);
    HttpFailure receiveFailure(qsizetype result) const;
    HttpFailure readBlock(qsizetype from, qsizetype* blockEnd);
    HttpFailure parseStatusLine();
    HttpFailure parseHeaderLines(qsizetype from, qsizetype to);
    HttpFailure readChunkedBody();
    HttpFailure readTrailers(qsizetype* position);
    HttpFailure readFixedBody(QByteArrayView lengthText);
    HttpFailure readBodyToClose();
    void compact(qsizetype* position, qsizetype decodedEnd);

    ByteSource& m_source;
    HttpResponse& m_response;
    qsizetype m_readBlockSize;
    bool m_connectionSpent = false;
};
