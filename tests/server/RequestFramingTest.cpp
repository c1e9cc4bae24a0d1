// Where a request ends in the bytes of a connection, and what cannot be framed safely.
#include "RequestFraming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lumora::RequestFraming;
using Outcome = RequestFraming::Outcome;

namespace {

// Limits in the order header block, body, whole request: 256, 64 and 512 bytes. So 300 header
// bytes exceed 256 (431), and chunk sizes 0x30 + 0x11 = 48 + 17 = 65 exceed the 64-byte body limit
// (413).
constexpr RequestFraming::Limits kLimits{256, 64, 512};

// One table row. It is either a request whose end must be found or one that must be refused.
struct FramingCase {
    const char* name;
    std::string bytes;
    Outcome outcome;
    // For Complete this is the request's byte count; for Refused it is read back as the status
    // code; for NeedMore it is not checked.
    std::size_t length; // of a complete request; the status of a refused one
};

// Puts the given chunk section right after a header block that declares chunked transfer coding,
// so each case only spells out its chunks.
std::string chunked(const std::string& chunks) {
    return "POST /s HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks;
}

// Puts the length text verbatim into Content-Length, so malformed or oversized values can be
// tried; the body need not match it.
std::string withLength(const std::string& length, const std::string& body) {
    return "POST /s HTTP/1.1\r\nContent-Length: " + length + "\r\n\r\n" + body;
}

// The whole buffer at once, then every prefix as bytes arrive one by one: both give the same
// answer, and no prefix is taken for a whole request before its end.
RequestFraming::Result frameByteByByte(const std::string& bytes) {
    // One object serves every prefix, so any state it keeps between scans is exercised. Each scan
    // still gets the bytes from the start, never just the newest byte.
    RequestFraming framing(kLimits);
    RequestFraming::Result result;
    // Starts at one byte. Empty input would return a default-built Result; no case here is empty.
    for (std::size_t size = 1; size <= bytes.size(); ++size) {
        result = framing.scan(std::string_view(bytes).substr(0, size));
        // Stops at the first answer that is not NeedMore. If every prefix needs more, the last
        // NeedMore result is returned, so incomplete cases compare NeedMore with NeedMore.
        if (result.outcome != Outcome::NeedMore) {
            break;
        }
    }
    return result;
}

} // namespace

// The cases also cover trailing bytes of a following request. Those must not count in the length:
// "another request behind it" still expects get.size().
TEST(RequestFraming, finds_the_end_of_each_kind_of_request_or_refuses_it) {
    const std::string get = "GET / HTTP/1.1\r\nHost: h\r\n\r\n";
    // Worked numbers: "bare line ends" is 15 + 8 + 1 = 24 bytes. "the same length twice" is 18 +
    // 19 + 19 + 2 + 2 = 60, so an equal repeat under any letter case is accepted and "GET" is left
    // over.
    const std::vector<FramingCase> cases = {
        {"no body", get, Outcome::Complete, get.size()},
        {"another request behind it", get + "GET /next", Outcome::Complete, get.size()},
        {"bare line ends", "GET / HTTP/1.1\nHost: h\n\n", Outcome::Complete, 24},
        {"length", withLength("5", "hello") + "GET", Outcome::Complete,
         withLength("5", "hello").size()},
        {"length not yet here", withLength("5", "hel"), Outcome::NeedMore, 0},
        {"the same length twice",
         "POST /s HTTP/1.1\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\nhiGET",
         Outcome::Complete, 60},
        {"chunks with extension and trailer",
         chunked("3;x=y\r\nabc\r\n2\r\nde\r\n0\r\nX-Sum: 1\r\n\r\n") + "GET", Outcome::Complete,
         chunked("3;x=y\r\nabc\r\n2\r\nde\r\n0\r\nX-Sum: 1\r\n\r\n").size()},
        {"chunks not yet ended", chunked("3\r\nabc\r\n0\r\n"), Outcome::NeedMore, 0},
        {"header block too large", "GET / HTTP/1.1\r\nX: " + std::string(300, 'a'),
         Outcome::Refused, 431},
        {"body over its limit", withLength("65", ""), Outcome::Refused, 413},
        {"huge length", withLength("99999999999999999999999", ""), Outcome::Refused, 413},
        {"chunks over the limit", chunked("30\r\n" + std::string(48, 'a') + "\r\n11\r\n"),
         Outcome::Refused, 413},
        {"length and chunks together",
         "POST /s HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         Outcome::Refused, 400},
        {"two different lengths",
         "POST /s HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", Outcome::Refused,
         400},
        {"length with a sign", withLength("+5", "hello"), Outcome::Refused, 400},
        {"a coding other than chunked",
         "POST /s HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", Outcome::Refused, 400},
        {"folded header line", "GET / HTTP/1.1\r\nX: a\r\n b\r\n\r\n", Outcome::Refused, 400},
        {"blank before the colon", "POST /s HTTP/1.1\r\nContent-Length : 2\r\n\r\nhi",
         Outcome::Refused, 400},
        {"chunk size not hex", chunked("zz\r\n"), Outcome::Refused, 400},
        {"chunk size line without end", chunked("1" + std::string(1100, ' ')), Outcome::Refused,
         400},
    };
    // Every row is checked twice: once against its expected answer, then for agreement between the
    // one-shot scan and byte-at-a-time arrival.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RequestFraming whole(kLimits);
        const auto atOnce = whole.scan(c.bytes);
        EXPECT_EQ(atOnce.outcome, c.outcome);
        // Only the field that matters for the expected outcome is compared with the table. The
        // stepwise comparison below still checks all three fields.
        if (c.outcome == Outcome::Complete) {
            EXPECT_EQ(atOnce.length, c.length);
        } else if (c.outcome == Outcome::Refused) {
            EXPECT_EQ(atOnce.status, static_cast<int>(c.length));
        }
        // A prefix taken for a whole request before its last byte arrives would break here,
        // because stepwise.length would be shorter than atOnce.length.
        const auto stepwise = frameByteByByte(c.bytes);
        EXPECT_EQ(stepwise.outcome, atOnce.outcome);
        EXPECT_EQ(stepwise.length, atOnce.length);
        EXPECT_EQ(stepwise.status, atOnce.status);
    }
}

// expectsContinue is meant to be read after a scan that has seen the headers. reset() must be
// called before framing the next request on the same object.
TEST(RequestFraming, notes_a_peer_waiting_for_continue_and_starts_afresh_after_reset) {
    RequestFraming framing(kLimits);
    const std::string head =
        "POST /s HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n";
    EXPECT_FALSE(framing.expectsContinue());
    // The headers are complete but the two body bytes are not there yet, so the answer is
    // NeedMore. By then the Expect header has already been noted.
    EXPECT_EQ(framing.scan(head).outcome, Outcome::NeedMore);
    EXPECT_TRUE(framing.expectsContinue());
    // Scanned again from the first byte with the body added. The length covers headers plus body,
    // 2 bytes more than head.
    const auto whole = framing.scan(head + "hi");
    EXPECT_EQ(whole.outcome, Outcome::Complete);
    EXPECT_EQ(whole.length, head.size() + 2);

    framing.reset();
    // reset clears what the last request noted, so no continue is expected until a new Expect
    // header is seen.
    EXPECT_FALSE(framing.expectsContinue());
    const auto next = framing.scan("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(next.outcome, Outcome::Complete);
    // 18 = 16 bytes of request line plus the 2-byte blank line; no Host header is needed for
    // framing.
    EXPECT_EQ(next.length, 18u);
}
