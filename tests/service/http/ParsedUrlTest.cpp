/*
 * Checks ParsedUrl::parse on a table of accepted and rejected texts, and ParsedUrl::resolved on
 * Location values against one base URL. An accepted URL carries the scheme http, a host, a port, a
 * path starting with a slash and an extra part holding the query. A rejected input gives no value
 * from parse and an invalid URL from resolved.
 */
#include "service/http/HttpClient.h"

#include <gtest/gtest.h>

namespace {

// host, port, path and extra are compared only when valid is true.
struct UrlCase {
    const char* text;
    bool valid;
    QByteArray host;
    int port;
    QByteArray path;
    QByteArray extra;
};

class UrlParsing : public testing::TestWithParam<UrlCase> {};

TEST_P(UrlParsing, splits_or_rejects) {
    const UrlCase& c = GetParam();
    const std::optional<ParsedUrl> url = ParsedUrl::parse(c.text);
    ASSERT_EQ(url.has_value(), c.valid);
    if (!url)
        return;
    EXPECT_EQ(url->scheme, "http");
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->path, c.path);
    EXPECT_EQ(url->extra, c.extra);
    EXPECT_TRUE(url->isValid());
}

// The accepted rows show the defaults: an empty or missing port gives 80, a missing path gives
// "/", the fragment is dropped, the query goes to extra, and the brackets are stripped from an
// IPv6 host. The rejected rows are other or missing schemes, an empty host, port 0 or above 65535,
// non-digits in the port, user info, a space or CR/LF in the path or host, and an unclosed
// bracket.
INSTANTIATE_TEST_SUITE_P(
    Table, UrlParsing,
    testing::Values(
        UrlCase{"http://127.0.0.1:8080", true, "127.0.0.1", 8080, "/", ""},
        UrlCase{"http://Example.com/a/b?x=1&y#frag", true, "Example.com", 80, "/a/b", "?x=1&y"},
        UrlCase{"HTTP://h:/p", true, "h", 80, "/p", ""},
        UrlCase{"http://h?q", true, "h", 80, "/", "?q"},
        UrlCase{"http://[::1]:81/x", true, "::1", 81, "/x", ""},
        UrlCase{"https://h/", false, {}, 0, {}, {}}, UrlCase{"ftp://h/", false, {}, 0, {}, {}},
        UrlCase{"h/path", false, {}, 0, {}, {}}, UrlCase{"http://", false, {}, 0, {}, {}},
        UrlCase{"http://h:0/", false, {}, 0, {}, {}},
        UrlCase{"http://h:65536/", false, {}, 0, {}, {}},
        UrlCase{"http://h:8x/", false, {}, 0, {}, {}},
        UrlCase{"http://user@h/", false, {}, 0, {}, {}},
        UrlCase{"http://h/a b", false, {}, 0, {}, {}},
        UrlCase{"http://h/a\r\nX-Injected: 1", false, {}, 0, {}, {}},
        UrlCase{"http://h\r\nX: 1/", false, {}, 0, {}, {}},
        UrlCase{"http://[::1/", false, {}, 0, {}, {}}));

struct ResolveCase {
    const char* location;
    bool valid;
    QByteArray host;
    int port;
    QByteArray path;
    QByteArray extra;
};

class LocationResolving : public testing::TestWithParam<ResolveCase> {};

TEST_P(LocationResolving, against_the_current_url) {
    const ResolveCase& c = GetParam();
    // The base has a non-default port, a directory and a query, so each row shows which of these a
    // reference keeps.
    const ParsedUrl base = *ParsedUrl::parse("http://h:81/dir/page?q=1");
    const ParsedUrl url = base.resolved(c.location);
    ASSERT_EQ(url.isValid(), c.valid);
    if (!c.valid)
        return;
    EXPECT_EQ(url.host, c.host);
    EXPECT_EQ(url.port, c.port);
    EXPECT_EQ(url.path, c.path);
    EXPECT_EQ(url.extra, c.extra);
}

// A relative path replaces the last segment. Dot segments that would climb above the root stop
// there, so a/../../../b gives /b. A query alone keeps the path, and a fragment alone keeps both
// path and query. A scheme-relative //other takes port 80, not the base's 81.
INSTANTIATE_TEST_SUITE_P(Table, LocationResolving,
                         testing::Values(ResolveCase{"/abs?y=2", true, "h", 81, "/abs", "?y=2"},
                                         ResolveCase{"next", true, "h", 81, "/dir/next", ""},
                                         ResolveCase{"../up", true, "h", 81, "/up", ""},
                                         ResolveCase{"./same/", true, "h", 81, "/dir/same/", ""},
                                         ResolveCase{"a/../../../b", true, "h", 81, "/b", ""},
                                         ResolveCase{"?z=3", true, "h", 81, "/dir/page", "?z=3"},
                                         ResolveCase{"#frag", true, "h", 81, "/dir/page", "?q=1"},
                                         ResolveCase{"http://other:82/x", true, "other", 82, "/x",
                                                     ""},
                                         ResolveCase{"//other/y", true, "other", 80, "/y", ""},
                                         ResolveCase{"https://other/", false, {}, 0, {}, {}},
                                         ResolveCase{"/bad path", false, {}, 0, {}, {}},
                                         ResolveCase{"/x\r\nSet-Cookie: a", false, {}, 0, {}, {}}));

} // namespace
