/*
 * Checks that HttpResponseReader turns raw response bytes into a status, headers and a body, or
 * into the expected HttpFailure. Each input is fed through a MemorySource that hands out a limited
 * number of bytes per receive, so the reader must give the same outcome however the bytes are
 * split. A table of cases runs at piece sizes 1, 3 and 4096. Separate tests cover folded headers
 * and case-free lookup, dropping of over-long lines, authentication schemes, and the caps on
 * header lines, header block size, 100 Continue blocks and body length.
 */
#include "MemorySource.h"

#include <gtest/gtest.h>

namespace {

// One table row. status is -1 where the status line itself fails to parse. body is compared only
// when failure is None, so failing rows leave it empty.
struct ReadCase {
    const char* name;
    QByteArray response;
    HttpFailure failure;
    int status;
    QByteArray body;
};

struct ReadResult {
    HttpFailure failure;
    HttpResponse response;
};

// Runs one complete read over a MemorySource that yields at most pieceSize bytes per receive. The
// reader fills result.response in place, so fields set before a failure, such as the status, can
// still be checked afterwards.
ReadResult readInPieces(const QByteArray& bytes, qsizetype pieceSize) {
    MemorySource source(bytes, pieceSize);
    ReadResult result{HttpFailure::None, {}};
    HttpResponseReader reader(source, result.response, http::kDefaultBlockSize);
    result.failure = reader.read(true);
    return result;
}

// A failing row that expects status 200 shows the status line was stored before framing broke. In
// chunked_is_case_sensitive, "Chunked" does not select chunked framing, so Content-Length: 3 takes
// the three bytes "1\r\n" as the body. The hex chunk size A matches the ten-byte chunk.
// content_length_at_cap_is_read announces 33554432 bytes and sends none: the length passes the
// limit and the read ends only when the source runs dry. 33554433 is refused up front, and the
// chunk size 2000001 is hex for that same 33554433.
const ReadCase kCases[] = {
    {"content_length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", HttpFailure::None, 200,
     "hello"},
    {"chunked",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
     HttpFailure::None, 200, "hello world"},
    {"chunk_extension_and_upper_hex",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: "
     "chunked\r\n\r\nA;name=\"v\"\r\n0123456789\r\n0;x\r\n\r\n",
     HttpFailure::None, 200, "0123456789"},
    {"unannounced_trailer_consumed",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\nX-Late: 1\r\n\r\n",
     HttpFailure::None, 200, "ok"},
    {"continue_then_answer",
     "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 100 Continue\r\nX: y\r\n\r\nHTTP/1.1 200 "
     "OK\r\nContent-Length: 2\r\n\r\nok",
     HttpFailure::None, 200, "ok"},
    {"close_delimited", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nuntil the end", HttpFailure::None, 200,
     "until the end"},
    {"no_body_for_204", "HTTP/1.1 204 No Content\r\n\r\n", HttpFailure::None, 204, ""},
    {"chunked_is_case_sensitive",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\nContent-Length: 3\r\n\r\n1\r\n",
     HttpFailure::None, 200, "1\r\n"},
    {"content_length_blank_padded", "HTTP/1.1 200 OK\r\nContent-Length:  2 \r\n\r\nok",
     HttpFailure::None, 200, "ok"},
    {"no_space_after_version", "garbage\r\n\r\n", HttpFailure::MalformedStatus, -1, ""},
    {"status_not_a_number", "HTTP/1.1 OK\r\n\r\n", HttpFailure::MalformedStatus, -1, ""},
    {"status_too_long", "HTTP/1.1 20000000000000000000 OK\r\n\r\n", HttpFailure::MalformedStatus,
     -1, ""},
    {"closed_inside_header_block", "HTTP/1.1 200 OK\r\nContent-Le", HttpFailure::PeerClosed, -1,
     ""},
    {"closed_inside_body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort",
     HttpFailure::PeerClosed, 200, ""},
    {"content_length_garbage", "HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\n",
     HttpFailure::BadContentLength, 200, ""},
    {"content_length_negative", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n",
     HttpFailure::BadContentLength, 200, ""},
    {"content_length_repeated",
     "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nok",
     HttpFailure::BadContentLength, 200, ""},
    {"content_length_overflow",
     "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999999\r\n\r\n",
     HttpFailure::BodyTooLarge, 200, ""},
    {"chunk_size_overflow",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFFFFFF\r\n",
     HttpFailure::BadChunk, 200, ""},
    {"chunk_size_missing", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n;x\r\n",
     HttpFailure::BadChunk, 200, ""},
    {"chunk_size_garbage", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5x\r\nhello\r\n",
     HttpFailure::BadChunk, 200, ""},
    {"chunk_without_crlf",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokXX0\r\n\r\n",
     HttpFailure::BadChunk, 200, ""},
    {"chunk_declared_over_cap", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2000001\r\n",
     HttpFailure::BodyTooLarge, 200, ""},
    {"content_length_over_cap", "HTTP/1.1 200 OK\r\nContent-Length: 33554433\r\n\r\n",
     HttpFailure::BodyTooLarge, 200, ""},
    {"content_length_at_cap_is_read", "HTTP/1.1 200 OK\r\nContent-Length: 33554432\r\n\r\n",
     HttpFailure::PeerClosed, 200, ""},
};

class ResponseReading : public testing::TestWithParam<ReadCase> {};

TEST_P(ResponseReading, gives_the_same_result_for_every_fragmentation) {
    const ReadCase& c = GetParam();
    // Piece size 1 splits every line and CRLF across receive calls, 3 splits inside tokens, and
    // 4096 delivers most inputs in one call.
    for (const qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(4096)}) {
        // Labels any failure with the piece size that produced it.
        SCOPED_TRACE(piece);
        const ReadResult result = readInPieces(c.response, piece);
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_EQ(result.response.status, c.status);
        // The body is checked only on success, because the table gives no body for failing rows.
        if (c.failure == HttpFailure::None) {
            EXPECT_EQ(result.response.body().toByteArray(), c.body);
        }
    }
}

// Uses each row's name as the test suffix, so the names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ResponseReading, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The Trailer header announces X-Check, so after the zero-size chunk its value joins the header
// table and is found with a lowercase name. Piece size 2 splits the final CRLFs across calls.
TEST(ResponseReader, announced_trailers_join_the_header_table) {
    const ReadResult result =
        readInPieces("HTTP/1.1 200 OK\r\nTrailer: X-Check\r\nTransfer-Encoding: chunked\r\n\r\n"
                     "3\r\nabc\r\n0\r\nX-Check: 42\r\n\r\n",
                     2);
    ASSERT_EQ(result.failure, HttpFailure::None);
    EXPECT_EQ(result.response.body(), "abc");
    EXPECT_EQ(result.response.header("x-check"), "42");
}

// A line starting with a space or tab continues the previous value, which keeps the CRLF and the
// leading whitespace. Repeated names that differ only in case are joined with a comma and no
// space. An empty value is empty but not null, while an absent header is null, so callers can tell
// the two apart.
TEST(ResponseReader, folds_continuations_joins_repeats_and_looks_up_without_case) {
    const ReadResult result =
        readInPieces("HTTP/1.1 200 OK\r\nX-Folded: first\r\n second\r\n\tthird\r\n"
                     "X-Rep: a\r\nx-rep: b\r\nX-Empty:\r\n"
                     "Content-Length: 0\r\n\r\n",
                     5);
    ASSERT_EQ(result.failure, HttpFailure::None);
    EXPECT_EQ(result.response.header("x-folded"), "first\r\n second\r\n\tthird");
    EXPECT_EQ(result.response.header("X-REP"), "a,b");
    EXPECT_TRUE(result.response.header("x-empty").isEmpty());
    EXPECT_FALSE(result.response.header("x-empty").isNull());
    EXPECT_TRUE(result.response.header("x-absent").isNull());
}

// 1023 bytes is the longest name or value kept. At 1024 the whole line is dropped without failing
// the read, whether the long part is the name or the value.
TEST(ResponseReader, drops_names_and_values_of_1024_bytes_and_keeps_1023) {
    const QByteArray kept(1023, 'k');
    const QByteArray dropped(1024, 'd');
    const ReadResult result = readInPieces(
        "HTTP/1.1 200 OK\r\nX-Kept: " + kept + "\r\nX-Dropped: " + dropped + "\r\n" + dropped +
            ": v\r\n" + QByteArray(1023, 'n') + ": v\r\nContent-Length: 0\r\n\r\n",
        4096);
    ASSERT_EQ(result.failure, HttpFailure::None);
    EXPECT_EQ(result.response.header("X-Kept"), kept);
    EXPECT_TRUE(result.response.header("X-Dropped").isNull());
    EXPECT_TRUE(result.response.header(dropped).isNull());
    EXPECT_EQ(result.response.header(QByteArray(1023, 'n')), "v");
}

// The list holds the first token of each WWW-Authenticate and Proxy-Authenticate value, in arrival
// order, without parameters such as realm.
TEST(ResponseReader, lists_authentication_schemes) {
    const ReadResult result =
        readInPieces("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n"
                     "WWW-Authenticate: Negotiate\r\nProxy-Authenticate: Digest "
                     "a=b\r\nContent-Length: 0\r\n\r\n",
                     4096);
    ASSERT_EQ(result.failure, HttpFailure::None);
    EXPECT_EQ(result.response.authSchemes, QByteArrayList({"Basic", "Negotiate", "Digest"}));
}

TEST(ResponseReader, caps_header_block_lines_and_continues) {
    QByteArray tooManyLines = "HTTP/1.1 200 OK\r\n";
    // Runs kMaxHeaderLines + 1 times, so the block has exactly one line more than allowed.
    for (int i = 0; i <= http::kMaxHeaderLines; ++i)
        tooManyLines += "X: y\r\n";
    EXPECT_EQ(readInPieces(tooManyLines + "\r\n", 4096).failure, HttpFailure::TooManyHeaderLines);

    QByteArray tooLarge = "HTTP/1.1 200 OK\r\n";
    // Each padding line adds 1009 bytes. The loop stops at the first size above kMaxHeaderBlock,
    // so the line count stays far below its own cap.
    while (tooLarge.size() <= http::kMaxHeaderBlock)
        tooLarge += "X-Pad: " + QByteArray(1000, 'p') + "\r\n";
    EXPECT_EQ(readInPieces(tooLarge + "\r\n", 4096).failure, HttpFailure::HeaderBlockTooLarge);

    QByteArray continues;
    // kMaxContinueBlocks + 1 interim blocks come before a valid final answer, so the failure comes
    // from the count and not from a broken response.
    for (int i = 0; i <= http::kMaxContinueBlocks; ++i)
        continues += "HTTP/1.1 100 Continue\r\n\r\n";
    EXPECT_EQ(
        readInPieces(continues + "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 4096).failure,
        HttpFailure::TooManyContinues);
}

TEST(ResponseReader, caps_chunked_body_over_several_chunks) {
    // Two chunks of half the cap fit; one byte more is refused when announced.
    const QByteArray half(http::kMaxBody / 2, 'h');
    // The chunk size line in hex. For a cap of 33554432, half is 16777216, written 1000000.
    const QByteArray hexHalf = QByteArray::number(http::kMaxBody / 2, 16);
    const QByteArray response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + hexHalf +
                                "\r\n" + half + "\r\n" + hexHalf + "\r\n" + half + "\r\n1\r\n";
    // The trailing chunk size 1 brings the running total to one byte over the cap, so the limit is
    // counted across chunks and applied once the size is announced, before any bytes of that chunk
    // arrive.
    EXPECT_EQ(readInPieces(response, 1 << 20).failure, HttpFailure::BodyTooLarge);
}

// With neither Content-Length nor chunked framing, the body runs until close. kMaxBody bytes are
// accepted and reported in bodyLength, and one byte more fails.
TEST(ResponseReader, caps_body_read_to_close) {
    const QByteArray head = "HTTP/1.1 200 OK\r\n\r\n";
    EXPECT_EQ(readInPieces(head + QByteArray(http::kMaxBody + 1, 'b'), 1 << 20).failure,
              HttpFailure::BodyTooLarge);
    const ReadResult atCap = readInPieces(head + QByteArray(http::kMaxBody, 'b'), 1 << 20);
    EXPECT_EQ(atCap.failure, HttpFailure::None);
    EXPECT_EQ(atCap.response.bodyLength, http::kMaxBody);
}

} // namespace
