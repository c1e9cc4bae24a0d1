/*
 * Drives HttpClient against ScriptedPeer, a local server whose steps are chained before start()
 * and checked by finish(). The steps include accepting, reading or expecting a request, sending,
 * trickling, flooding, closing, resetting and holding open. Each test scripts a peer, points a
 * fresh client at peer.url() and calls navigate with an HttpRequestData. It then checks the
 * returned bool, failure(), status(), header() and body(), and that the peer saw exactly what it
 * expected. Parameterised tables cover request bytes, body framing, status handling, redirects of
 * a POST and size caps. Single tests cover reuse, time-outs, headers and network failures.
 */
#include "ScriptedPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kEndpoint = "/Lumora/Web/Services/LumoraServices.asmx";
// Passed as extraHeaders. Each line carries its own CRLF, because the tables expect these bytes
// copied unchanged into the request head.
const QByteArray kSoapHeaders =
    "SOAPAction: \"http://127.0.0.1/Services/LumoraServices/SetUserOffline\"\r\n"
    "Accept: text/xml\r\n";
// The smallest complete answer, used wherever only success matters.
const QByteArray kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// Leaves timeoutMs at its default, which the silent-server test relies on.
HttpRequestData soapPost(const QByteArray& body) {
    HttpRequestData request;
    request.method = "POST";
    request.extraHeaders = kSoapHeaders;
    request.body = body;
    request.contentType = "text/xml; charset=utf-8";
    return request;
}

// The default method goes out as GET. The 2-second wait keeps failing cases short.
HttpRequestData quickGet() {
    HttpRequestData request;
    request.timeoutMs = 2000;
    return request;
}

// finish() tells whether every scripted step ran as written. On failure, the peer's collected
// errors are printed one per line.
void expectPeerDone(ScriptedPeer& peer) {
    EXPECT_TRUE(peer.finish()) << peer.errors().join('\n').toStdString();
}

// expectedHead is the exact head before the body. Content-Length comes first, then Content-Type,
// then the extra headers, then Host without a port, then User-Agent.
struct RequestCase {
    const char* name;
    QByteArray method;
    QByteArray pathAndQuery;
    QByteArray contentType;
    QByteArray extraHeaders;
    QByteArray body;
    QByteArray expectedHead;
};

class RequestText : public testing::TestWithParam<RequestCase> {};

TEST_P(RequestText, goes_on_the_wire_byte_for_byte) {
    const RequestCase& c = GetParam();
    ScriptedPeer peer;
    QByteArray head = c.expectedHead;
    head.replace("PORT", QByteArray::number(peer.port()));
    // The client's close() is what satisfies expectClosed, so the peer only finishes after the
    // client has released the connection.
    peer.accept().expect(head + c.body).send(kOk).expectClosed();
    peer.start();

    HttpRequestData request;
    request.method = c.method;
    request.contentType = c.contentType;
    request.extraHeaders = c.extraHeaders;
    request.body = c.body;
    HttpClient client;
    EXPECT_TRUE(client.navigate(peer.url(c.pathAndQuery), request));
    EXPECT_EQ(client.body(), "ok");
    client.close();
    expectPeerDone(peer);
}

// Content-Type is left out when empty, and Content-Length is left out when there is no body. The
// 10000-byte body is sent in several writes, but its bytes must still arrive unbroken.
INSTANTIATE_TEST_SUITE_P(
    Table, RequestText,
    testing::Values(RequestCase{"soap_post", "POST", kEndpoint, "text/xml; charset=utf-8",
                                kSoapHeaders, "<soap:Envelope/>",
                                "POST " + kEndpoint +
                                    " HTTP/1.1\r\nContent-Length: 16\r\nContent-Type: text/xml; "
                                    "charset=utf-8\r\n" +
                                    kSoapHeaders +
                                    "Host: 127.0.0.1\r\nUser-Agent: Kestrix-Native/7.00\r\n\r\n"},
                    RequestCase{"get_without_body_or_type",
                                "GET",
                                "/a/b?x=1&y=2",
                                {},
                                {},
                                {},
                                "GET /a/b?x=1&y=2 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "User-Agent: Kestrix-Native/7.00\r\n\r\n"},
                    RequestCase{"body_without_type",
                                "POST",
                                "/",
                                {},
                                "X-One: 1\r\nX-Two: 2\r\n",
                                "abc",
                                "POST / HTTP/1.1\r\nContent-Length: 3\r\nX-One: 1\r\nX-Two: 2\r\n"
                                "Host: 127.0.0.1\r\nUser-Agent: Kestrix-Native/7.00\r\n\r\n"},
                    RequestCase{
                        "body_of_several_blocks",
                        "POST",
                        "/big",
                        "text/xml",
                        {},
                        QByteArray(10000, 'b'),
                        "POST /big HTTP/1.1\r\nContent-Length: 10000\r\nContent-Type: text/xml\r\n"
                        "Host: 127.0.0.1\r\nUser-Agent: Kestrix-Native/7.00\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// closeAfter is true only where the body ends at the connection's close. Every other case holds
// the connection open, so the client must stop by framing alone.
struct FramingCase {
    const char* name;
    QByteArray response;
    bool closeAfter;
    QByteArray body;
};

class BodyFraming : public testing::TestWithParam<FramingCase> {};

TEST_P(BodyFraming, yields_exactly_the_body) {
    const FramingCase& c = GetParam();
    ScriptedPeer peer;
    peer.accept().readRequest().send(c.response);
    if (c.closeAfter)
        peer.close();
    else
        peer.holdOpen();
    peer.start();

    HttpClient client;
    const QByteArray body = "<x/>";
    EXPECT_TRUE(client.navigate(peer.url(kEndpoint), soapPost(body)));
    EXPECT_EQ(client.failure(), HttpFailure::None);
    EXPECT_EQ(client.status(), 200);
    EXPECT_EQ(client.body().toByteArray(), c.body);
    client.close();
    expectPeerDone(peer);
}

// Large enough that one answer arrives over several reads. In hex its size is 1770, the chunk size
// used below (1×4096 + 7×256 + 7×16 = 6000).
const QByteArray kLarge(6000, 'L');

// Beyond plain framing, the table shows that chunk extensions after a semicolon are ignored, that
// trailer lines after the last chunk are consumed, and that an interim 100 Continue is skipped
// before the real answer.
INSTANTIATE_TEST_SUITE_P(
    Table, BodyFraming,
    testing::Values(
        FramingCase{"content_length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false,
                    "hello"},
        FramingCase{"content_length_over_several_reads",
                    "HTTP/1.1 200 OK\r\nContent-Length: 6000\r\n\r\n" + kLarge, false, kLarge},
        FramingCase{"chunked_without_trailers",
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"
                    "6\r\n world\r\n0\r\n\r\n",
                    false, "hello world"},
        FramingCase{"chunked_with_trailers",
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTrailer: X-Sum\r\n\r\n"
                    "3\r\nabc\r\n0\r\nX-Sum: 3\r\n\r\n",
                    false, "abc"},
        FramingCase{
            "chunk_extension",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;ext=1\r\nabc\r\n0\r\n\r\n",
            false, "abc"},
        FramingCase{"large_chunk",
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1770\r\n" + kLarge +
                        "\r\n0\r\n\r\n",
                    false, kLarge},
        FramingCase{"continue_then_ok",
                    "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                    false, "ok"},
        FramingCase{"close_delimited", "HTTP/1.1 200 OK\r\nServer: t\r\n\r\nread to the close",
                    true, "read to the close"}),
    [](const auto& info) { return std::string(info.param.name); });

// Trailer fields after the zero chunk join the header table, and lookups ignore case.
TEST(HttpClient, keeps_announced_trailer_in_the_header_table) {
    ScriptedPeer peer;
    peer.accept().readRequest().send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
                                     "Trailer: X-Sum\r\n\r\n3\r\nabc\r\n0\r\nX-Sum: 3\r\n\r\n");
    peer.start();
    HttpClient client;
    ASSERT_TRUE(client.navigate(peer.url(), quickGet()));
    EXPECT_EQ(client.header("x-sum"), "3");
    expectPeerDone(peer);
}

// One accept serves both requests, and the second request must use the new path on the same
// socket.
TEST(HttpClient, reuses_the_connection_between_exchanges) {
    ScriptedPeer peer;
    peer.accept().readRequest().send(kOk).readRequest().send(kOk).expectClosed();
    peer.start();
    HttpClient client;
    EXPECT_TRUE(client.navigate(peer.url(), quickGet()));
    EXPECT_TRUE(client.navigate(peer.url("/second"), quickGet()));
    client.close();
    expectPeerDone(peer);
    EXPECT_EQ(peer.accepted(), 1);
    ASSERT_EQ(peer.requests().size(), 2);
    EXPECT_TRUE(peer.requests()[1].startsWith("GET /second HTTP/1.1\r\n"));
}

// The CLOSE value is matched regardless of case. The client closes its end after the answer, and
// the next navigate opens a second connection.
TEST(HttpClient, closes_on_connection_close_in_any_case_and_reconnects) {
    ScriptedPeer peer;
    peer.accept()
        .readRequest()
        .send("HTTP/1.1 200 OK\r\nConnection: CLOSE\r\nContent-Length: 2\r\n\r\nok")
        .expectClosed()
        .accept()
        .readRequest()
        .send(kOk);
    peer.start();
    HttpClient client;
    EXPECT_TRUE(client.navigate(peer.url(), quickGet()));
    EXPECT_TRUE(client.navigate(peer.url(), quickGet()));
    expectPeerDone(peer);
    EXPECT_EQ(peer.accepted(), 2);
}

// After four steps (accept, read, send, close) the server's end is already gone, so the kept
// socket is stale. The second navigate must notice this and connect anew rather than fail.
TEST(HttpClient, replaces_a_kept_connection_the_server_closed_meanwhile) {
    ScriptedPeer peer;
    peer.accept().readRequest().send(kOk).close().accept().readRequest().send(kOk);
    peer.start();
    HttpClient client;
    EXPECT_TRUE(client.navigate(peer.url(), quickGet()));
    ASSERT_TRUE(peer.waitForSteps(4)); // the server has closed its end
    EXPECT_TRUE(client.navigate(peer.url(), quickGet()));
    expectPeerDone(peer);
    EXPECT_EQ(peer.accepted(), 2);
}

// No status line ever arrives, so the status stays at -1.
TEST(HttpClient, fails_after_the_time_out_when_the_server_stays_silent) {
    ScriptedPeer peer;
    peer.accept().readRequest().holdOpen();
    peer.start();
    HttpClient client;
    EXPECT_FALSE(client.navigate(peer.url(kEndpoint), soapPost("<x/>"))); // default time-out
    EXPECT_EQ(client.failure(), HttpFailure::TimedOut);
    EXPECT_EQ(client.status(), -1);
    expectPeerDone(peer);
}

// Each wait ends within timeoutMs because bytes keep coming. exchangeDeadlineMs bounds the whole
// exchange instead, so the slow head still times out.
TEST(HttpClient, gives_up_on_a_trickling_server_at_the_exchange_deadline) {
    ScriptedPeer peer;
    peer.accept().readRequest().trickle("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", 100);
    peer.start();
    HttpRequestData request = quickGet();
    request.timeoutMs = 1000;         // every single wait succeeds...
    request.exchangeDeadlineMs = 600; // ...but the whole exchange takes too long
    HttpClient client;
    EXPECT_FALSE(client.navigate(peer.url(), request));
    EXPECT_EQ(client.failure(), HttpFailure::TimedOut);
    expectPeerDone(peer);
}

struct StatusCase {
    const char* name;
    QByteArray response;
    bool accepted;
    int status;
    QByteArray body;
    HttpFailure failure;
};

class StatusHandling : public testing::TestWithParam<StatusCase> {};

// An accepted status leaves the connection to the client. A refused one must make the client close
// it, which is why expectClosed is scripted there.
TEST_P(StatusHandling, decides_and_keeps_status_and_body) {
    const StatusCase& c = GetParam();
    ScriptedPeer peer;
    peer.accept().readRequest().send(c.response);
    if (c.accepted)
        peer.holdOpen();
    else
        peer.expectClosed(); // a refused status closes the connection
    peer.start();
    HttpClient client;
    EXPECT_EQ(client.navigate(peer.url(kEndpoint), soapPost("<x/>")), c.accepted);
    EXPECT_EQ(client.status(), c.status);
    EXPECT_EQ(client.body().toByteArray(), c.body);
    EXPECT_EQ(client.failure(), c.failure);
    client.close();
    expectPeerDone(peer);
}

// 2xx answers and 3xx answers without a Location are accepted. 204 and 304 carry no body even
// without a Content-Length. 4xx and 5xx fail with Status but keep their status and body, so a SOAP
// fault can still be read. A status line without a number gives -1 and MalformedStatus.
INSTANTIATE_TEST_SUITE_P(
    Table, StatusHandling,
    testing::Values(
        StatusCase{"created_is_acceptable", "HTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nc",
                   true, 201, "c", HttpFailure::None},
        StatusCase{"not_modified_has_no_body", "HTTP/1.1 304 Not Modified\r\n\r\n", true, 304, "",
                   HttpFailure::None},
        StatusCase{"no_content_has_no_body", "HTTP/1.1 204 No Content\r\n\r\n", true, 204, "",
                   HttpFailure::None},
        StatusCase{"redirect_without_location", "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n",
                   true, 302, "", HttpFailure::None},
        StatusCase{"unauthorized_fails",
                   "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n"
                   "Content-Length: 4\r\n\r\ndeny",
                   false, 401, "deny", HttpFailure::Status},
        StatusCase{"proxy_authentication_fails",
                   "HTTP/1.1 407 Proxy\r\nProxy-Authenticate: Basic\r\nContent-Length: 0\r\n\r\n",
                   false, 407, "", HttpFailure::Status},
        StatusCase{"server_error_keeps_the_fault",
                   "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 7\r\n\r\n<fault>", false,
                   500, "<fault>", HttpFailure::Status},
        StatusCase{"not_found_fails", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", false,
                   404, "", HttpFailure::Status},
        StatusCase{"garbage_status_line", "HTTP/1.1 OK\r\nContent-Length: 0\r\n\r\n", false, -1, "",
                   HttpFailure::MalformedStatus},
        StatusCase{"no_status_line_at_all", "garbage\r\n\r\n", false, -1, "",
                   HttpFailure::MalformedStatus}),
    [](const auto& info) { return std::string(info.param.name); });

// Each WWW-Authenticate line adds its first token in order of arrival, and parameters such as the
// realm are dropped.
TEST(HttpClient, names_the_authentication_schemes_of_a_401) {
    ScriptedPeer peer;
    peer.accept().readRequest().send(
        "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: NTLM\r\n"
        "WWW-Authenticate: Basic realm=\"r\"\r\nContent-Length: 0\r\n\r\n");
    peer.start();
    HttpClient client;
    EXPECT_FALSE(client.navigate(peer.url(), quickGet()));
    EXPECT_EQ(client.authenticationSchemes(), QByteArrayList({"NTLM", "Basic"}));
    expectPeerDone(peer);
}

// A value of 1023 bytes is kept, while one of 1024 bytes is dropped, so header() returns null for
// it. A folded continuation stays in the value with its CRLF and leading blank. Repeated names
// match without regard to case and are joined with a comma and no space.
TEST(HttpClient, keeps_1023_byte_values_drops_1024_and_folds_and_joins_headers) {
    const QByteArray kept(1023, 'k');
    ScriptedPeer peer;
    peer.accept().readRequest().send("HTTP/1.1 200 OK\r\nX-Kept: " + kept +
                                     "\r\nX-Long: " + QByteArray(1024, 'd') +
                                     "\r\nX-Folded: one\r\n two\r\nX-Rep: a\r\nx-rep: b\r\n"
                                     "Content-Length: 2\r\n\r\nok");
    peer.start();
    HttpClient client;
    ASSERT_TRUE(client.navigate(peer.url(), quickGet()));
    EXPECT_EQ(client.header("x-kept"), kept);
    EXPECT_TRUE(client.header("X-Long").isNull());
    EXPECT_EQ(client.header("X-FOLDED"), "one\r\n two");
    EXPECT_EQ(client.header("X-Rep"), "a,b");
    EXPECT_EQ(client.body(), "ok");
    expectPeerDone(peer);
}

struct RedirectCase {
    const char* name;
    QByteArray answer;
    int status;              ///< what the caller sees in the end
    QByteArray followUpLine; ///< the request line of the redirected request; empty: none
};

class RedirectOfAPost : public testing::TestWithParam<RedirectCase> {};

// A redirect of a POST is either not followed at all or followed as a GET without the body or
// Content-Length. An empty or blank Location is not followed, and navigate still returns true with
// the 3xx status. A relative Location replaces the last path segment: /dir/start plus moved?x=1
// gives /dir/moved?x=1.
TEST_P(RedirectOfAPost, never_sends_the_post_twice) {
    const RedirectCase& c = GetParam();
    ScriptedPeer peer;
    peer.accept().readRequest().send(c.answer);
    if (!c.followUpLine.isEmpty())
        peer.readRequest().send(kOk);
    peer.expectClosed(); // nothing more is sent on the connection
    peer.start();
    HttpClient client;
    const QByteArray body = "<soap:Envelope/>";
    EXPECT_TRUE(client.navigate(peer.url("/dir/start"), soapPost(body)));
    EXPECT_EQ(client.status(), c.status);
    client.close();
    expectPeerDone(peer);
    EXPECT_EQ(peer.accepted(), 1);
    const QList<QByteArray> requests = peer.requests();
    ASSERT_EQ(requests.size(), c.followUpLine.isEmpty() ? 1 : 2);
    EXPECT_TRUE(requests[0].startsWith("POST /dir/start HTTP/1.1\r\n"));
    if (!c.followUpLine.isEmpty()) {
        EXPECT_TRUE(requests[1].startsWith(c.followUpLine + "\r\n")) << requests[1].constData();
        EXPECT_FALSE(requests[1].contains("Content-Length"));
        EXPECT_FALSE(requests[1].contains(body));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RedirectOfAPost,
    testing::Values(
        RedirectCase{
            "found_without_location", "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n", 302, {}},
        RedirectCase{"found_with_an_empty_location",
                     "HTTP/1.1 302 Found\r\nLocation:\r\nContent-Length: 0\r\n\r\n",
                     302,
                     {}},
        RedirectCase{"moved_to_blanks",
                     "HTTP/1.1 301 Moved\r\nLocation:   \r\nContent-Length: 0\r\n\r\n",
                     301,
                     {}},
        RedirectCase{"see_other_with_an_empty_location",
                     "HTTP/1.1 303 See Other\r\nLocation: \r\nContent-Length: 0\r\n\r\n",
                     303,
                     {}},
        RedirectCase{"moved_to_itself",
                     "HTTP/1.1 301 Moved\r\nLocation: /dir/start\r\nContent-Length: 0\r\n\r\n", 200,
                     "GET /dir/start HTTP/1.1"},
        RedirectCase{"found_relative",
                     "HTTP/1.1 302 Found\r\nLocation: moved?x=1\r\nContent-Length: 0\r\n\r\n", 200,
                     "GET /dir/moved?x=1 HTTP/1.1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The follow-up GET keeps the extra headers but drops Content-Type and Content-Length along with
// the body.
TEST(HttpClient, follows_a_303_as_a_get_without_body) {
    ScriptedPeer peer;
    peer.accept()
        .readRequest()
        .send("HTTP/1.1 303 See Other\r\nLocation: /answer\r\nContent-Length: 0\r\n\r\n")
        .expect("GET /answer HTTP/1.1\r\n" + kSoapHeaders +
                "Host: 127.0.0.1\r\nUser-Agent: Kestrix-Native/7.00\r\n\r\n")
        .send(kOk);
    peer.start();
    HttpClient client;
    EXPECT_TRUE(client.navigate(peer.url(kEndpoint), soapPost("<x/>")));
    expectPeerDone(peer);
}

// The target peer starts first so that its port can go into the Location. The first peer must see
// its connection closed when the client moves on.
TEST(HttpClient, opens_a_new_connection_for_a_redirect_to_another_port) {
    ScriptedPeer target;
    target.accept().readRequest().send(kOk);
    target.start();
    ScriptedPeer first;
    first.accept()
        .readRequest()
        .send("HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1:" +
              QByteArray::number(target.port()) + "/new\r\nContent-Length: 0\r\n\r\n")
        .expectClosed();
    first.start();
    HttpClient client;
    EXPECT_TRUE(client.navigate(first.url(), quickGet()));
    expectPeerDone(first);
    expectPeerDone(target);
    ASSERT_EQ(target.requests().size(), 1);
    EXPECT_TRUE(target.requests()[0].startsWith("GET /new HTTP/1.1\r\n"));
}

// Each pass scripts kMaxRedirects redirects on one connection and then a final answer. When that
// final answer is one more redirect, navigate fails with TooManyRedirects. SCOPED_TRACE marks
// which pass a failure came from.
TEST(HttpClient, follows_five_redirects_in_a_row_and_refuses_the_sixth) {
    const QByteArray redirect =
        "HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n";
    for (const bool sixth : {false, true}) {
        SCOPED_TRACE(sixth);
        ScriptedPeer peer;
        peer.accept();
        for (int i = 0; i < http::kMaxRedirects; ++i)
            peer.readRequest().send(redirect);
        peer.readRequest().send(sixth ? redirect : kOk);
        peer.start();
        HttpClient client;
        EXPECT_EQ(client.navigate(peer.url(), quickGet()), !sixth);
        EXPECT_EQ(client.failure(), sixth ? HttpFailure::TooManyRedirects : HttpFailure::None);
        expectPeerDone(peer);
    }
}

// An https Location is not followed and counts as a BadUrl failure.
TEST(HttpClient, refuses_a_redirect_it_cannot_follow) {
    ScriptedPeer peer;
    peer.accept().readRequest().send(
        "HTTP/1.1 302 Found\r\nLocation: https://127.0.0.1/\r\nContent-Length: 0\r\n\r\n");
    peer.start();
    HttpClient client;
    EXPECT_FALSE(client.navigate(peer.url(), quickGet()));
    EXPECT_EQ(client.failure(), HttpFailure::BadUrl);
    expectPeerDone(peer);
}

struct CapCase {
    const char* name;
    QByteArray response;
    HttpFailure failure;
};

class HostileServer : public testing::TestWithParam<CapCase> {};

// flood sends the whole answer, then the connection stays open, so only a cap can end the read. A
// refused answer leaves the body empty.
TEST_P(HostileServer, is_refused_at_a_cap) {
    const CapCase& c = GetParam();
    ScriptedPeer peer;
    peer.accept().readRequest().flood(c.response).holdOpen();
    peer.start();
    HttpClient client;
    EXPECT_FALSE(client.navigate(peer.url(), quickGet()));
    EXPECT_EQ(client.failure(), c.failure);
    EXPECT_TRUE(client.body().isEmpty());
    expectPeerDone(peer);
}

// The loop runs from 0 to kMaxHeaderLines inclusive, so the count passes the cap by one before
// Content-Length is even added.
QByteArray manyHeaderLines() {
    QByteArray response = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i <= http::kMaxHeaderLines; ++i)
        response += "X-Line: " + QByteArray::number(i) + "\r\n";
    return response + "Content-Length: 0\r\n\r\n";
}

// The head never ends with a blank line. Lines of about a thousand bytes are added until the block
// exceeds the cap by 4096, so the cap is met before the data runs out.
QByteArray endlessHeaderBlock() {
    QByteArray response = "HTTP/1.1 200 OK\r\n";
    while (response.size() <= http::kMaxHeaderBlock + 4096)
        response += "X-Pad: " + QByteArray(1000, 'p') + "\r\n";
    return response;
}

// Two chunks of kMaxBody/2 each and one more byte. For an even kMaxBody, only the last chunk
// pushes the total past the cap.
QByteArray chunkedPastTheCap() {
    const qsizetype half = http::kMaxBody / 2;
    const QByteArray hex = QByteArray::number(half, 16);
    return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + hex + "\r\n" +
           QByteArray(half, 'c') + "\r\n" + hex + "\r\n" + QByteArray(half, 'c') + "\r\n1\r\nc\r\n";
}

// In chunk_size_overflow, seventeen hex digits cannot fit in 64 bits. In content_length_garbage,
// trailing letters after the digits make Content-Length invalid.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileServer,
    testing::Values(
        CapCase{"header_block", endlessHeaderBlock(), HttpFailure::HeaderBlockTooLarge},
        CapCase{"header_line_count", manyHeaderLines(), HttpFailure::TooManyHeaderLines},
        CapCase{"body_by_content_length", "HTTP/1.1 200 OK\r\nContent-Length: 33554433\r\n\r\n",
                HttpFailure::BodyTooLarge},
        CapCase{"body_by_chunks", chunkedPastTheCap(), HttpFailure::BodyTooLarge},
        CapCase{"body_read_to_close",
                "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(http::kMaxBody + 1, 'b'),
                HttpFailure::BodyTooLarge},
        CapCase{"chunk_size_overflow",
                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000000\r\n",
                HttpFailure::BadChunk},
        CapCase{"content_length_garbage", "HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\n12345",
                HttpFailure::BadContentLength}),
    [](const auto& info) { return std::string(info.param.name); });

// The status is already known when the reset arrives, so it stays 200. The partial body is
// discarded.
TEST(HttpClient, fails_when_the_peer_resets_mid_body) {
    ScriptedPeer peer;
    peer.accept()
        .readRequest()
        .send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + QByteArray(100, 'x'))
        .reset();
    peer.start();
    HttpClient client;
    EXPECT_FALSE(client.navigate(peer.url(), quickGet()));
    EXPECT_EQ(client.failure(), HttpFailure::Receive);
    EXPECT_EQ(client.status(), 200);
    EXPECT_TRUE(client.body().isEmpty());
    expectPeerDone(peer);
}

// The 4 MiB body cannot be written before the reset lands. Writing into the dead connection must
// not raise SIGPIPE and end the test process, and any failure kind is accepted.
TEST(HttpClient, fails_without_a_signal_when_the_peer_hangs_up_during_the_body) {
    ScriptedPeer peer;
    peer.accept().reset();
    peer.start();
    HttpClient client;
    const QByteArray body(4 << 20, 'b');
    EXPECT_FALSE(client.navigate(peer.url(), soapPost(body)));
    EXPECT_NE(client.failure(), HttpFailure::None);
    expectPeerDone(peer);
}

// Binding to port 0 takes a free loopback port, and getsockname reads which one it got. The socket
// stays open until the end, so no one else can take the port.
TEST(HttpClient, fails_to_connect_to_a_closed_port) {
    // A bound socket that never listens refuses connections on its port.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    HttpClient client;
    EXPECT_FALSE(client.navigate(
        *ParsedUrl::parse("http://127.0.0.1:" + QByteArray::number(ntohs(address.sin_port)) + "/"),
        quickGet()));
    EXPECT_EQ(client.failure(), HttpFailure::Connect);
    EXPECT_EQ(client.status(), -1);
    ::close(holder);
}

// The peer reads the request and closes without a status line, which is reported as PeerClosed
// rather than a time-out.
TEST(HttpClient, fails_when_the_server_closes_without_answering) {
    ScriptedPeer peer;
    peer.accept().readRequest().close();
    peer.start();
    HttpClient client;
    EXPECT_FALSE(client.navigate(peer.url(), quickGet()));
    EXPECT_EQ(client.failure(), HttpFailure::PeerClosed);
    expectPeerDone(peer);
}

} // namespace
