#pragma once

#include <cstddef>
#include <string_view>

namespace lumora {

/**
 * @short Finds where one HTTP/1.1 request ends in the bytes a connection has received.
 *
 * The event loop keeps a request in memory until it is whole, so that a slow peer costs a
 * buffer and never a worker. Only the framing is read here: the end of the header block,
 * `Content-Length` and chunked bodies. Anything whose framing is in doubt is refused, so the
 * request handed on and the bytes after it can never be read two ways.
 */
class RequestFraming {
public:
    struct Limits {
        std::size_t headerBlockBytes; // request line and header fields with their line ends
        std::size_t bodyBytes;        // the body as delivered, without chunk framing
        std::size_t requestBytes;     // the whole request with its framing
    };

    enum class Outcome {
        NeedMore, // not whole yet
        Complete, // the first `length` bytes are one request
        Refused,  // cannot be framed within the limits; answer `status` and close
    };

    struct Result {
        Outcome outcome = Outcome::NeedMore;
        std::size_t length = 0;
        int status = 0;
    };

    explicit RequestFraming(Limits limits);

    /** Starts on the next request. */
    void reset();

    /**
     * Looks at the bytes of the current request received so far, always from its first byte
     * (bytes of later requests may follow). Work already done is not repeated.
     */
    Result scan(std::string_view input);

    /** True once the header block is whole and asks for "100-continue" before its body. */
    bool expectsContinue() const { return m_expectsContinue; }

private:
    enum class Body { Unknown, None, Length, Chunked };

    bool findHeaderEnd(std::string_view input);
    bool readFramingFields(std::string_view headerBlock);
    Result scanChunks(std::string_view input);
    Result complete(std::size_t length) const;
    static Result refused(int status);

    Limits m_limits;
    std::size_t m_scanFrom = 0;  // the first byte of a line not yet looked at
    std::size_t m_headerEnd = 0; // 0 until the header block is whole
    Body m_body = Body::Unknown;
    std::size_t m_contentLength = 0;
    std::size_t m_chunkAt = 0; // the next chunk's size line, or the next trailer line
    std::size_t m_chunkedBytes = 0;
    bool m_inTrailers = false;
    bool m_expectsContinue = false;
};

} // namespace lumora
