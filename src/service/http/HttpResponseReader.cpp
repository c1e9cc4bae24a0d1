/*
 * Reads one response straight into HttpResponse::buffer. read() finds the header block, dropping
 * up to kMaxContinueBlocks interim 100 blocks, then parses the status line and headers. It then
 * picks a body reader by Transfer-Encoding, Content-Length or neither. The chunked reader decodes
 * in place, moving each chunk's data down over the framing, so body() stays one contiguous slice
 * starting at bodyOffset. Each successful path sets m_connectionSpent when bytes remain past the
 * response or the body ran to the close.
 */
#include "service/http/HttpResponseReader.h"

#include "service/http/HttpConstants.h"

#include <algorithm>
#include <cstring>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QByteArrayView trimmedBlanks(QByteArrayView text) {
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Statuses 1xx, 204 and 304 carry no body whatever their framing headers say; for example 101
// gives 101 / 100 == 1.
bool hasNoBody(int status) {
    return status / 100 == 1 || status == 204 || status == 304;
}

} // namespace

HttpResponseReader::HttpResponseReader(ByteSource& source, HttpResponse& response,
                                       int readBlockSize)
    : m_source(source)
    , m_response(response)
    , m_readBlockSize(readBlockSize > 0 ? readBlockSize : http::kDefaultBlockSize) {}

// Grows the buffer by maxBytes so the source writes right behind the held bytes, then shrinks it
// to what arrived; a result of 0 or -1 leaves the size as it was. The raw result is returned for
// receiveFailure.
qsizetype HttpResponseReader::receiveMore(qsizetype maxBytes) {
    QByteArray& buffer = m_response.buffer;
    const qsizetype held = buffer.size();
    buffer.resize(held + maxBytes);
    const qsizetype got = m_source.receive(buffer.data() + held, maxBytes);
    buffer.resize(held + std::max<qsizetype>(got, 0));
    return got;
}

HttpFailure HttpResponseReader::receiveFailure(qsizetype result) const {
    return result == 0 ? HttpFailure::PeerClosed : HttpFailure::Receive;
}

HttpFailure HttpResponseReader::read(bool withBody) {
    // A receive that returns nothing means the peer has closed: every later one would return
    // nothing at once as well, so an unfinished header block fails right there.
    qsizetype blockEnd = 0;
    for (int continues = 0;; ++continues) {
        if (const HttpFailure failure = readBlock(0, &blockEnd); failure != HttpFailure::None)
            return failure;
        m_response.headerLength = blockEnd;
        if (const HttpFailure failure = parseStatusLine(); failure != HttpFailure::None)
            return failure;
        if (m_response.status != 100)
            break;
        // continues counts the interim blocks already dropped: with kMaxContinueBlocks at 8, a
        // ninth 100 block fails.
        if (continues == http::kMaxContinueBlocks)
            return HttpFailure::TooManyContinues;
        // The interim block is cut from the front, so the next block is searched from 0 again;
        // bytes already received behind it are kept.
        m_response.buffer.remove(0, blockEnd);
        m_response.status = -1;
    }

    // The status line always ends inside the block, so statusEnd + 2 is the first header line.
    // blockEnd - 2 stops before the empty line, leaving every header line ending in CRLF; with no
    // headers at all, the two bounds meet.
    const qsizetype statusEnd = m_response.buffer.indexOf("\r\n");
    if (const HttpFailure failure = parseHeaderLines(statusEnd + 2, blockEnd - 2);
        failure != HttpFailure::None)
        return failure;

    m_response.bodyOffset = blockEnd;
    if (!withBody || hasNoBody(m_response.status)) {
        // Anything received past the header block belongs to no response this reader knows, so the
        // connection cannot be reused.
        m_connectionSpent = m_response.buffer.size() > blockEnd;
        return HttpFailure::None;
    }
    // Only an exact "chunked" counts. Chunked framing wins over Content-Length when both are sent,
    // and with neither header the body runs to the close.
    if (trimmedBlanks(m_response.header("Transfer-Encoding")) == "chunked")
        return readChunkedBody();
    const QByteArray contentLength = m_response.header("Content-Length");
    if (!contentLength.isNull())
        return readFixedBody(contentLength);
    return readBodyToClose();
}

// Looks from 'from' for the blank line that ends a block and sets blockEnd just past it. Each new
// search starts three bytes before the old end, so a CRLFCRLF split across reads is still found
// without rescanning. The block is capped at kMaxHeaderBlock counted from 'from', and a read never
// asks for more than the cap leaves: with 63000 bytes held, it asks for min(2048, 2536) = 2048.
HttpFailure HttpResponseReader::readBlock(qsizetype from, qsizetype* blockEnd) {
    QByteArray& buffer = m_response.buffer;
    qsizetype searchFrom = from;
    for (;;) {
        const qsizetype found = buffer.indexOf("\r\n\r\n", searchFrom);
        if (found >= 0) {
            *blockEnd = found + 4;
            return *blockEnd - from > http::kMaxHeaderBlock ? HttpFailure::HeaderBlockTooLarge
                                                            : HttpFailure::None;
        }
        const qsizetype held = buffer.size() - from;
        if (held >= http::kMaxHeaderBlock)
            return HttpFailure::HeaderBlockTooLarge;
        searchFrom = std::max(from, buffer.size() - 3);
        const qsizetype got =
            receiveMore(std::min(http::kHeaderReadSize, http::kMaxHeaderBlock - held));
        if (got <= 0)
            return receiveFailure(got);
    }
}

// Skips the version up to the first blank, then the blanks, then takes one to three digits.
// "HTTP/1.1 404 Not Found" gives 404, "HTTP/1.1 2000" fails on the fourth digit, and a line
// without a blank fails. The text after the digits is not looked at.
HttpFailure HttpResponseReader::parseStatusLine() {
    const QByteArray& buffer = m_response.buffer;
    const QByteArrayView line = QByteArrayView(buffer).first(buffer.indexOf("\r\n"));
    qsizetype at = 0;
    while (at < line.size() && !isBlank(line[at]))
        ++at; // the protocol version is not checked
    if (at == line.size())
        return HttpFailure::MalformedStatus;
    while (at < line.size() && isBlank(line[at]))
        ++at;
    int status = 0;
    int digits = 0;
    for (; at < line.size() && isDigit(line[at]); ++at) {
        if (++digits > 3)
            return HttpFailure::MalformedStatus;
        status = status * 10 + (line[at] - '0');
    }
    if (digits == 0)
        return HttpFailure::MalformedStatus;
    m_response.status = status;
    return HttpFailure::None;
}

HttpFailure HttpResponseReader::parseHeaderLines(qsizetype from, qsizetype to) {
    // Values are views into the buffer; only a header continued over several lines is
    // assembled in a copy (its value keeps the line breaks).
    const QByteArray& buffer = m_response.buffer;
    QByteArrayView name;
    QByteArrayView value;
    QByteArray continued;
    bool pending = false;
    bool isContinued = false;
    // Stores the pending header after trimming its trailing blanks. A name or value of
    // kMaxHeaderFieldLength bytes or more is silently dropped instead of failing the response. It
    // must run before name and value are overwritten, and once more after the loop for the last
    // header.
    const auto commit = [&] {
        if (!pending)
            return;
        QByteArrayView text = isContinued ? QByteArrayView(continued) : value;
        while (!text.isEmpty() && isBlank(text.back()))
            text.chop(1);
        if (name.size() < http::kMaxHeaderFieldLength && text.size() < http::kMaxHeaderFieldLength)
            m_response.addHeader(name, text);
        pending = false;
    };

    int lines = 0;
    for (qsizetype at = from; at < to;) {
        const qsizetype lineEnd = buffer.indexOf("\r\n", at);
        const QByteArrayView line = QByteArrayView(buffer).sliced(at, lineEnd - at);
        at = lineEnd + 2;
        // Continuation lines count towards kMaxHeaderLines as well.
        if (++lines > http::kMaxHeaderLines)
            return HttpFailure::TooManyHeaderLines;
        // A line that starts with a blank continues the previous header. With nothing pending, for
        // example right after a dropped line, it is ignored.
        if (!line.isEmpty() && isBlank(line.front())) {
            if (pending) {
                if (!isContinued)
                    continued = value.toByteArray();
                isContinued = true;
                continued.append("\r\n").append(line);
            }
            continue;
        }
        commit();
        const qsizetype colon = line.indexOf(':');
        // Both a missing colon (-1) and an empty name (":x", colon at 0) drop the line.
        if (colon <= 0)
            continue; // not a header line: dropped
        name = line.first(colon);
        value = line.sliced(colon + 1);
        while (!value.isEmpty() && isBlank(value.front()))
            value = value.sliced(1);
        pending = true;
        isContinued = false;
    }
    commit();
    return HttpFailure::None;
}

void HttpResponseReader::compact(qsizetype* position, qsizetype decodedEnd) {
    // Drops the framing between the decoded body and the unread bytes, so the buffer never
    // holds more than the body, one chunk and one read.
    QByteArray& buffer = m_response.buffer;
    if (*position == decodedEnd)
        return;
    const qsizetype unread = buffer.size() - *position;
    // The two regions can overlap, since the unread bytes move down by position - decodedEnd;
    // memmove allows that.
    std::memmove(buffer.data() + decodedEnd, buffer.constData() + *position,
                 static_cast<size_t>(unread));
    buffer.resize(decodedEnd + unread);
    *position = decodedEnd;
}

// Two offsets walk the buffer: position is the next framing byte to parse, and decodedEnd is the
// end of the body assembled from bodyOffset. For example, "5\r\nhello\r\n3\r\nabc\r\n0\r\n" at
// bodyOffset 100 leaves "helloabc" at 100 to 108 and a bodyLength of 8.
HttpFailure HttpResponseReader::readChunkedBody() {
    QByteArray& buffer = m_response.buffer;
    qsizetype position = m_response.bodyOffset; // next undecoded byte
    qsizetype decodedEnd = m_response.bodyOffset;
    for (;;) {
        qsizetype lineEnd = buffer.indexOf("\r\n", position);
        // With no line end held, the partial line is capped at kMaxChunkLineLength and the framing
        // is compacted away. The scan then resumes one byte back, so a CR at the old end pairs
        // with an LF that just arrived.
        while (lineEnd < 0) {
            if (buffer.size() - position > http::kMaxChunkLineLength)
                return HttpFailure::BadChunk;
            compact(&position, decodedEnd);
            const qsizetype scanFrom = std::max(position, buffer.size() - 1);
            if (const qsizetype got = receiveMore(m_readBlockSize); got <= 0)
                return receiveFailure(got);
            lineEnd = buffer.indexOf("\r\n", scanFrom);
        }
        // A line end found in one scan can still lie too far away, so the length is checked again
        // here.
        if (lineEnd - position > http::kMaxChunkLineLength)
            return HttpFailure::BadChunk;

        quint64 size = 0;
        qsizetype at = position;
        for (int digit; at < lineEnd && (digit = hexValue(buffer[at])) >= 0; ++at) {
            // Above 0x0FFFFFFFFFFFFFFF, another hex digit would shift bits out of 64 bits.
            if (size > (~quint64(0) >> 4))
                return HttpFailure::BadChunk;
            size = (size << 4) | quint64(digit);
        }
        // A size line without a single hex digit, such as an empty line or ";ext", is malformed.
        if (at == position)
            return HttpFailure::BadChunk;
        while (at < lineEnd && isBlank(buffer[at]))
            ++at;
        if (at < lineEnd && buffer[at] != ';')
            return HttpFailure::BadChunk; // anything after ';' is an extension and ignored
        position = lineEnd + 2;
        if (size == 0)
            break;
        // The cap counts the body decoded so far: with 30 MiB decoded under the 32 MiB cap, any
        // chunk over 2 MiB fails before any of its data is read.
        if (size > quint64(http::kMaxBody - (decodedEnd - m_response.bodyOffset)))
            return HttpFailure::BodyTooLarge;

        const qsizetype chunk = qsizetype(size);
        // Waits until the whole chunk and its CRLF are held, compacting first and reserving room
        // for them up front.
        if (buffer.size() - position < chunk + 2) {
            compact(&position, decodedEnd);
            buffer.reserve(position + chunk + 2);
            while (buffer.size() - position < chunk + 2) {
                if (const qsizetype got = receiveMore(m_readBlockSize); got <= 0)
                    return receiveFailure(got);
            }
        }
        // The chunk must end with CRLF exactly where its size says; otherwise the framing is out
        // of step.
        if (buffer[position + chunk] != '\r' || buffer[position + chunk + 1] != '\n')
            return HttpFailure::BadChunk;
        // After a compact, the chunk's data already sits at decodedEnd and needs no move.
        if (position != decodedEnd) {
            std::memmove(buffer.data() + decodedEnd, buffer.constData() + position,
                         static_cast<size_t>(chunk));
        }
        decodedEnd += chunk;
        position += chunk + 2;
    }
    m_response.bodyLength = decodedEnd - m_response.bodyOffset;
    if (const HttpFailure failure = readTrailers(&position); failure != HttpFailure::None)
        return failure;
    // Bytes beyond the trailer section mean the server sent more than this response.
    m_connectionSpent = buffer.size() > position;
    return HttpFailure::None;
}

HttpFailure HttpResponseReader::readTrailers(qsizetype* position) {
    // The trailer section is always consumed up to its empty line, so the connection stays
    // in step; its lines reach the header table only when a Trailer header announced them.
    QByteArray& buffer = m_response.buffer;
    const qsizetype decodedEnd = m_response.bodyOffset + m_response.bodyLength;
    // Two bytes are needed to tell an empty trailer section (a lone CRLF) from a trailer block.
    while (buffer.size() - *position < 2) {
        compact(position, decodedEnd);
        if (const qsizetype got = receiveMore(m_readBlockSize); got <= 0)
            return receiveFailure(got);
    }
    if (buffer[*position] == '\r' && buffer[*position + 1] == '\n') {
        *position += 2;
        return HttpFailure::None;
    }
    qsizetype blockEnd = 0;
    // The trailer block is capped at kMaxHeaderBlock from position, like a header block.
    if (const HttpFailure failure = readBlock(*position, &blockEnd); failure != HttpFailure::None)
        return failure;
    // Trailers go through the same parsing and caps as headers, and addHeader joins any name
    // already present with a comma. Any Trailer header counts, whatever its value.
    if (!m_response.header("Trailer").isNull()) {
        if (const HttpFailure failure = parseHeaderLines(*position, blockEnd - 2);
            failure != HttpFailure::None)
            return failure;
    }
    *position = blockEnd;
    return HttpFailure::None;
}

// Only decimal digits between optional blanks are accepted: " 42 " reads 42, while "+42" fails.
// Repeated Content-Length headers, joined as "42,42", fail too. The cap is checked after each
// digit, so a long number stops at the first digit that passes kMaxBody and cannot overflow.
HttpFailure HttpResponseReader::readFixedBody(QByteArrayView lengthText) {
    const QByteArrayView digits = trimmedBlanks(lengthText);
    if (digits.isEmpty())
        return HttpFailure::BadContentLength;
    qsizetype length = 0;
    for (const char c : digits) {
        if (!isDigit(c))
            return HttpFailure::BadContentLength;
        length = length * 10 + (c - '0');
        if (length > http::kMaxBody)
            return HttpFailure::BodyTooLarge;
    }

    QByteArray& buffer = m_response.buffer;
    const qsizetype bodyOffset = m_response.bodyOffset;
    buffer.reserve(bodyOffset + length);
    // Asks only for what is missing, so reading stops at the body's end. Bytes received past it,
    // for example together with the header block, mark the connection spent.
    while (buffer.size() - bodyOffset < length) {
        const qsizetype missing = length - (buffer.size() - bodyOffset);
        if (const qsizetype got = receiveMore(std::min(m_readBlockSize, missing)); got <= 0)
            return receiveFailure(got);
    }
    m_response.bodyLength = length;
    m_connectionSpent = buffer.size() > bodyOffset + length;
    return HttpFailure::None;
}

HttpFailure HttpResponseReader::readBodyToClose() {
    // Only the close ends this body; a failed or timed-out read could have cut it short, so
    // it fails the exchange instead of passing a truncated body as whole.
    QByteArray& buffer = m_response.buffer;
    const qsizetype bodyOffset = m_response.bodyOffset;
    for (;;) {
        const qsizetype held = buffer.size() - bodyOffset;
        if (held > http::kMaxBody)
            return HttpFailure::BodyTooLarge;
        // Asks for at most one byte past kMaxBody: a body of exactly kMaxBody bytes passes when
        // the close comes next, and any byte more fails as BodyTooLarge.
        const qsizetype got = receiveMore(std::min(m_readBlockSize, http::kMaxBody + 1 - held));
        if (got == 0)
            break;
        if (got < 0)
            return HttpFailure::Receive;
    }
    m_response.bodyLength = buffer.size() - bodyOffset;
    m_connectionSpent = true;
    return HttpFailure::None;
}
