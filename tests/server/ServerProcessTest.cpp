// The server process itself: start-up line, version file, request log, clean stop.
#include "LumoraServerProcess.h"
#include "RawHttp.h"
#include "SoapCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

// The second option comes back verbatim as the body of versioncheck.txt; the third is the address
// the server listens on.
TEST(ServerProcess, starts_on_a_free_port_and_stops_cleanly_on_sigterm) {
    LumoraServerProcess server(
        LumoraServerOptions{QString(), QStringLiteral("9.1.2.3"), QStringLiteral("127.0.0.1")});
    // start() must succeed before url() and port() mean anything. The port is one the server
    // picked, reported back in the URL.
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(server.url().startsWith(QStringLiteral("http://127.0.0.1:")));
    const auto answer =
        rawhttp::exchange(server.port(), rawhttp::get("/Lumora/Web/versioncheck.txt"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "9.1.2.3");
    // stop() ends the process with SIGTERM, per the test name. A zero exit code means it shut down
    // on that signal rather than being killed.
    server.stop();
    EXPECT_FALSE(server.isRunning());
    EXPECT_EQ(server.exitCode(), 0);
}

// With an empty version option the version file answers 7.0.0.0.
TEST(ServerProcess, stops_cleanly_while_a_keep_alive_connection_is_idle) {
    LumoraServerProcess server(
        LumoraServerOptions{QString(), QString(), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(server.start());
    // The connection stays open after its answer, so the server must stop while a keep-alive
    // socket sits idle.
    rawhttp::Connection idle(server.port());
    ASSERT_TRUE(idle.send(rawhttp::get("/Lumora/Web/versioncheck.txt")));
    const auto answer = idle.read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "7.0.0.0");
    server.stop();
    EXPECT_EQ(server.exitCode(), 0);
    // The server must close the idle connection itself as part of stopping, not leave it hanging.
    EXPECT_TRUE(idle.peerClosed());
}

// The expected start of one log line. The body size and a duration are appended later, once the
// answer is known.
struct LogCase {
    std::string request;
    std::string linePrefix; // a regular expression
};

TEST(ServerProcess, logs_each_request_with_its_operation_but_no_query_or_control_characters) {
    LumoraServerOptions options{QString(), QString(), QStringLiteral("127.0.0.1")};
    // keepLog makes the process keep its output, so log() can be read after stop().
    options.keepLog = true;
    LumoraServerProcess server(options);
    ASSERT_TRUE(server.start());
    // Builds a full SOAP POST for an operation with the default credential header.
    const auto soap = [](const char* operation, const std::string& parameters) {
        return soaptest::request(operation, soaptest::envelope(operation, parameters));
    };
    const std::vector<LogCase> cases = {
        {soap("GetForumPostListByColumn", "<forumColumnID>1</forumColumnID><pageSize>15</pageSize>"
                                          "<currentPageIndex>1</currentPageIndex>"),
         R"(POST /Lumora/Web/Services/LumoraServices\.asmx GetForumPostListByColumn 200 )"},
        {soap("DropAllTables", ""), R"(POST /Lumora/Web/Services/LumoraServices\.asmx - 500 )"},
        {rawhttp::get("/Lumora/Web/ShowPost.aspx?ForumID=1&PostID=1&USRID=1&USRPSW=secret-token"),
         R"(GET /Lumora/Web/ShowPost\.aspx - 403 )"},
        {rawhttp::get("/a%20b%0Ac%1B%7F"), R"(GET /a\?b\?c\?\? - 404 )"},
        // Refused before it is read as a request: the body could be framed two ways.
        {"POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n"
         "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         R"(- - - 400 )"},
    };
    std::vector<std::regex> expected;
    for (const auto& c : cases) {
        const auto answer = rawhttp::exchange(server.port(), c.request);
        ASSERT_TRUE(answer) << c.linePrefix;
        // A full line is prefix, body length, then a duration with one decimal, e.g. "… 200 1843
        // 2.7ms".
        expected.emplace_back(c.linePrefix + std::to_string(answer->body.size()) + R"( \d+\.\dms)");
    }
    server.stop();

    // Read only after stop(), so every request line has been written.
    const std::string whole = server.log().toStdString();
    std::istringstream log(whole);
    std::vector<std::string> requestLines;
    for (std::string line; std::getline(log, line);) {
        // Request lines start with their method, or with "-" when the request was refused before
        // its method was read. Other log output is skipped.
        if (line.starts_with("GET ") || line.starts_with("POST ") || line.starts_with("- ")) {
            requestLines.push_back(line);
        }
    }
    // Exactly one line per request: nothing is logged twice and nothing is left out.
    EXPECT_EQ(requestLines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Each expectation must match exactly one line anywhere in the log, so the order of lines
        // is not checked.
        const auto matching =
            std::count_if(requestLines.begin(), requestLines.end(), [&](const std::string& line) {
                return std::regex_match(line, expected[i]);
            });
        EXPECT_EQ(matching, 1) << cases[i].linePrefix;
    }
    // Neither the parameter name nor its value from the dropped query may appear anywhere in the
    // log, not only in request lines.
    EXPECT_EQ(whole.find("secret-token"), std::string::npos);
    EXPECT_EQ(whole.find("USRPSW"), std::string::npos);
}
