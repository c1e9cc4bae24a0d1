// Thread pages, awarding, static pages, WSDL and the HTTP limits.
#include "DemoServer.h"
#include "SoapCalls.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

using soaptest::call;
using soaptest::output;
using soaptest::records;

namespace {

// Every account acts from the tests' own address, signed in as the client signs in.
using Login = soaptest::SignedIn;

// The id and token that come back are what pageQuery and award send as USRID and USRPSW. The
// points field lets the award tests compare balances before and after.
Login login(std::uint16_t port, const std::string& name, const std::string& password) {
    return soaptest::signIn(port, name, password);
}

// ForumID is fixed at 1, and nothing is URL-encoded. For example, post "7" with user id "3" gives
// "?ForumID=1&PostID=7&USRID=3&USRPSW=" followed by the sign-in token.
std::string pageQuery(const std::string& postId, const Login& user) {
    return "?ForumID=1&PostID=" + postId + "&USRID=" + user.id + "&USRPSW=" + user.token;
}

// Posts a question in column 2 that offers the given points and returns its id from forumPostID.
// The title goes into the XML unchanged, so a test that wants literal markup in it passes the
// markup already escaped as &lt; and &gt;.
std::string ask(std::uint16_t port, const Login& user, const std::string& title, int points) {
    const auto answer =
        call(port, "CreatForumPost",
             "<userID>" + user.id + "</userID><TitleText>" + title +
                 "</TitleText><forumColumnID>2</forumColumnID><forumPostPoint>" +
                 std::to_string(points) + "</forumPostPoint><contentText>Body</contentText>");
    return output(answer, "forumPostID");
}

// The answer is not checked, so a failed reply only shows up later, for example as a missing award
// field for that replier.
void reply(std::uint16_t port, const std::string& postId, const Login& user) {
    call(port, "CreatForumReply",
         "<forumPostID>" + postId + "</forumPostID><userID>" + user.id +
             "</userID><forumColumnID>2</forumColumnID><contentText>An answer</contentText>");
}

// The award string is appended raw and must start with "&". For example, "&award_5=10" asks to
// give 10 points to user 5. A failed exchange yields a default Answer with status 0, so the status
// checks fail instead of touching an empty optional.
rawhttp::Answer award(std::uint16_t port, const std::string& postId, const Login& asker,
                      const std::string& awards) {
    const std::string form =
        "ForumID=2&PostID=" + postId + "&USRID=" + asker.id + "&USRPSW=" + asker.token + awards;
    const auto answer = rawhttp::exchange(
        port, rawhttp::post("/Lumora/Web/EndPost.aspx", form,
                            "Content-Type: application/x-www-form-urlencoded\r\n"));
    return answer ? *answer : rawhttp::Answer{};
}

// Turns the five entities back into characters in a single left-to-right pass. After a replacement
// the scan resumes past the entity and never rescans the output, so "&amp;lt;" becomes "&lt;" and
// not "<". Other entities are copied as they are.
std::string unescapeHtml(const std::string& text) {
    static const std::vector<std::pair<std::string, std::string>> kEntities = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        const auto entity = std::find_if(kEntities.begin(), kEntities.end(), [&](const auto& pair) {
            // Near the end of the text the compared length is cut to what is left, so a cut-off
            // entity such as "&am" does not match and is copied one character at a time.
            return text.compare(i, pair.first.size(), pair.first) == 0;
        });
        if (entity != kEntities.end()) {
            plain += entity->second;
            i += entity->first.size();
        } else {
            plain += text[i++];
        }
    }
    return plain;
}

// As a browser encodes a form: letters, digits and *-._ stay, a blank is +, the rest %XX.
std::string formEncode(const std::string& text) {
    std::string encoded;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
            encoded += static_cast<char>(c);
        } else if (c == ' ') {
            encoded += '+';
        } else {
            char hex[4];
            // "%%%02X" writes a percent sign, two upper-case hex digits and a terminator, which
            // fits the four bytes. For example, '&' becomes "%26". Each byte of a multi-byte
            // character is encoded on its own.
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            encoded += hex;
        }
    }
    return encoded;
}

// Only double-quoted values whose names are letters and hyphens are read, so single-quoted or bare
// attributes are skipped. A repeated name keeps its last value. Values are unescaped, so they can
// be sent back as a browser would send them.
std::map<std::string, std::string> attributes(const std::string& tag) {
    static const std::regex kAttribute(R"re(([A-Za-z-]+)="([^"]*)")re");
    std::map<std::string, std::string> found;
    for (std::sregex_iterator it(tag.begin(), tag.end(), kAttribute), end; it != end; ++it) {
        found[(*it)[1]] = unescapeHtml((*it)[2]);
    }
    return found;
}

/** The one form of a page as a browser sees it: where it goes and its named inputs in order. */
struct HtmlForm {
    // The form tag's own attributes, such as method and action.
    std::map<std::string, std::string> attributes;
    // One map per input tag, in page order. The submit lambda sends the fields in this order.
    std::vector<std::map<std::string, std::string>> inputs;
};

// The lazy match stops at the first closing tag, so only the first form counts. Returns nullopt
// when the page has no form. Only input tags are collected, not other form controls.
std::optional<HtmlForm> readForm(const std::string& page) {
    static const std::regex kForm(R"(<form\s([^>]*)>([\s\S]*?)</form>)");
    static const std::regex kInput(R"(<input\s([^>]*)>)");
    std::smatch form;
    if (!std::regex_search(page, form, kForm)) {
        return std::nullopt;
    }
    HtmlForm result{attributes(form[1]), {}};
    const std::string content = form[2];
    for (std::sregex_iterator it(content.begin(), content.end(), kInput), end; it != end; ++it) {
        result.inputs.push_back(attributes((*it)[1]));
    }
    return result;
}

// Reads page 1 of up to 15 posts from the given list operation and takes the first value of each
// ForumPosts record as its post id. A post past the first 15 would not be found. The result
// element is the operation name plus "Result".
std::set<std::string> listedIds(std::uint16_t port, const char* operation, const Login& user) {
    const auto answer = call(port, operation,
                             "<userID>" + user.id +
                                 "</userID><pageSize>15</pageSize><pageIndex>1</pageIndex>"
                                 "<GroupID>1</GroupID>");
    std::set<std::string> ids;
    for (const auto& row :
         records(output(answer, std::string(operation) + "Result"), "ForumPosts")) {
        ids.insert(row.values[0]);
    }
    return ids;
}

} // namespace

// All cases share one server, so posts and balances carry over between cases. That is why the
// award tests compare points before and after, never absolute values.
class PagesAndHttp : public DemoServerTest {};

// The escaped title reaches the server as the literal text "<script>alert(1)</script>". The page
// must show it escaped again and never contain a raw script tag.
TEST_F(PagesAndHttp, shows_a_thread_with_its_text_escaped) {
    const auto demo = login(port(), "demo", "demo2005");
    const auto postId =
        ask(port(), demo, "Why does &lt;script&gt;alert(1)&lt;/script&gt; run?", 40);
    const auto page = rawhttp::exchange(
        port(), rawhttp::get("/Lumora/Web/ShowPost.aspx" + pageQuery(postId, demo)));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body.find("<script>"), std::string::npos);
    EXPECT_NE(page->body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
}

TEST_F(PagesAndHttp, refuses_wrong_credentials_on_the_pages) {
    const auto demo = login(port(), "demo", "demo2005");
    // Each query breaks the credentials in one way: the password in place of the token, an empty
    // token, another user's id with demo's token, or no credentials at all.
    const std::vector<std::string> queries = {
        "?ForumID=1&PostID=1&USRID=" + demo.id + "&USRPSW=demo2005",
        "?ForumID=1&PostID=1&USRID=" + demo.id + "&USRPSW=",
        "?ForumID=1&PostID=1&USRID=2&USRPSW=" + demo.token,
        "?ForumID=1&PostID=1",
    };
    for (const auto& path : {"/Lumora/Web/ShowPost.aspx", "/Lumora/Web/EndPost.aspx"}) {
        for (const auto& query : queries) {
            SCOPED_TRACE(path + query);
            const auto page = rawhttp::exchange(port(), rawhttp::get(path + query));
            ASSERT_TRUE(page);
            EXPECT_EQ(page->status, 403);
        }
    }
}

TEST_F(PagesAndHttp, awards_points_once_by_the_asker_within_the_question_points) {
    const auto demo = login(port(), "demo", "demo2005");
    const auto alice = login(port(), "alice2005", "member2005");
    const auto bob = login(port(), "bob_tech", "member2005");
    const auto postId = ask(port(), demo, "Award rules", 100);
    reply(port(), postId, alice);
    reply(port(), postId, bob);

    // Only the asker gets the award form. It carries one field per replier, named award_ followed
    // by the replier's id.
    const auto form = rawhttp::exchange(
        port(), rawhttp::get("/Lumora/Web/EndPost.aspx" + pageQuery(postId, demo)));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 200);
    EXPECT_NE(form->body.find("award_" + alice.id), std::string::npos);

    // A replier who did not ask the question may not award, whatever the amount.
    EXPECT_EQ(award(port(), postId, alice, "&award_" + bob.id + "=10").status, 403);
    // 60 + 41 = 101 is more than the 100 points the question offered.
    EXPECT_EQ(
        award(port(), postId, demo, "&award_" + alice.id + "=60&award_" + bob.id + "=41").status,
        400);
    // The asker cannot award points to themself.
    EXPECT_EQ(award(port(), postId, demo, "&award_" + demo.id + "=10").status, 400);
    EXPECT_EQ(award(port(), postId, demo, "&award_" + alice.id + "=-5").status, 400);

    // Alice's balance is read right before the accepted award, so the check below measures that
    // award's 70 points alone.
    const auto before = login(port(), "alice2005", "member2005");
    // 70 + 20 = 90 stays within the 100 offered, so this award is accepted.
    const auto done =
        award(port(), postId, demo, "&award_" + alice.id + "=70&award_" + bob.id + "=20");
    EXPECT_EQ(done.status, 200);
    EXPECT_EQ(std::stoi(login(port(), "alice2005", "member2005").points),
              std::stoi(before.points) + 70);
    // Once the points are awarded the question is closed, and any further award answers 409 even
    // when it is within the points.
    EXPECT_EQ(award(port(), postId, demo, "&award_" + alice.id + "=10").status, 409);
    // The remaining 10 points went back to the asker.
    EXPECT_EQ(std::stoi(login(port(), "demo", "demo2005").points),
              std::stoi(demo.points) - 100 + 10);
}

// The nickname holds markup and all five special characters, so the award page's escaping of both
// the title and the replier names can be checked. The test then fills in the page's own form and
// posts it back.
TEST_F(PagesAndHttp, award_form_escapes_its_texts_and_posts_back_as_a_browser_fills_it_in) {
    ASSERT_EQ(output(call(port(), "CreateNewUser",
                          "<userName>markup01</userName><password>secret77</password><nickName>"
                          "&lt;i&gt;\"x\"&amp;'&lt;/i&gt;</nickName><sex>1</sex><email>"
                          "markup01@example.org</email><face>5</face>"),
                     "CreateNewUserResult"),
              "true");
    const auto demo = login(port(), "demo", "demo2005");
    const auto alice = login(port(), "alice2005", "member2005");
    const auto marked = login(port(), "markup01", "secret77");
    const auto postId = ask(port(), demo, "Form &lt;b&gt;title&lt;/b&gt; &amp; more", 100);
    reply(port(), postId, alice);
    reply(port(), postId, marked);
    const auto aliceBefore = login(port(), "alice2005", "member2005");
    const auto markedBefore = login(port(), "markup01", "secret77");
    // Before the award the question is among demo's posts awaiting an award. It must leave that
    // list only once the award succeeds.
    ASSERT_EQ(listedIds(port(), "GetPostsByEndingUserID", demo).count(postId), 1u);

    const auto page = rawhttp::exchange(
        port(), rawhttp::get("/Lumora/Web/EndPost.aspx" + pageQuery(postId, demo)));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200);
    EXPECT_EQ(page->body.find("<b>"), std::string::npos);
    EXPECT_EQ(page->body.find("<i>"), std::string::npos);
    EXPECT_NE(page->body.find("Form &lt;b&gt;title&lt;/b&gt; &amp; more"), std::string::npos);
    // Each of the five characters must come back escaped, the apostrophe as &#39;.
    EXPECT_NE(page->body.find("&lt;i&gt;&quot;x&quot;&amp;&#39;&lt;/i&gt;"), std::string::npos);

    const auto form = readForm(page->body);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->attributes.at("method"), "post");
    // The target is taken from the form, so the submit lambda posts wherever the page sends it.
    const std::string action = form->attributes.at("action");
    EXPECT_EQ(action, "/Lumora/Web/EndPost.aspx");
    // Filled in as a browser sends it: every named field in order, the numbers as typed.
    const auto submit = [&](const std::map<std::string, std::string>& typed) {
        std::string body;
        for (const auto& input : form->inputs) {
            // An input without a name is not sent, just as a browser skips it.
            if (input.count("name") == 0) {
                continue;
            }
            const std::string& name = input.at("name");
            // Fields other than number inputs, such as the hidden ones, go back with the page's
            // own value, unescaped from the attribute and encoded again below.
            std::string value = input.count("value") != 0 ? input.at("value") : std::string();
            if (input.count("type") != 0 && input.at("type") == "number") {
                // Every number field must have a typed amount. A field the test did not fill is
                // flagged, and it keeps the page's value.
                EXPECT_EQ(typed.count(name), 1u) << name;
                value = typed.count(name) != 0 ? typed.at(name) : value;
            }
            // Fields are joined with "&" in page order. For example, a value "a b&c" is sent as
            // "a+b%26c".
            body += (body.empty() ? "" : "&") + formEncode(name) + "=" + formEncode(value);
        }
        const auto answer = rawhttp::exchange(
            port(),
            rawhttp::post(action, body, "Content-Type: application/x-www-form-urlencoded\r\n"));
        return answer ? *answer : rawhttp::Answer{};
    };
    // 90 + 20 = 110 is more than the 100 offered. The refusal page must link back to the award
    // form, with the "&" in its href escaped.
    const auto tooMuch = submit({{"award_" + alice.id, "90"}, {"award_" + marked.id, "20"}});
    EXPECT_EQ(tooMuch.status, 400);
    EXPECT_NE(tooMuch.body.find("href=\"/Lumora/Web/EndPost.aspx?ForumID=2&amp;PostID=" + postId),
              std::string::npos);
    // A refused submission leaves the question still awaiting its award.
    EXPECT_EQ(listedIds(port(), "GetPostsByEndingUserID", demo).count(postId), 1u);

    // 30 + 20 = 50 is within the 100 offered, so this one is accepted and links on to the thread.
    const auto done = submit({{"award_" + alice.id, "30"}, {"award_" + marked.id, "20"}});
    EXPECT_EQ(done.status, 200);
    EXPECT_NE(done.body.find("Points awarded"), std::string::npos);
    EXPECT_NE(done.body.find("href=\"/Lumora/Web/ShowPost.aspx?ForumID=2&amp;PostID=" + postId),
              std::string::npos);

    EXPECT_EQ(std::stoi(login(port(), "alice2005", "member2005").points),
              std::stoi(aliceBefore.points) + 30);
    EXPECT_EQ(std::stoi(login(port(), "markup01", "secret77").points),
              std::stoi(markedBefore.points) + 20);
    // After the award the question leaves demo's awaiting list and appears among the posts alice
    // scored on.
    EXPECT_EQ(listedIds(port(), "GetPostsByEndingUserID", demo).count(postId), 0u);
    EXPECT_EQ(listedIds(port(), "GetForumPostsByScoreUserID", alice).count(postId), 1u);
    const auto thread = rawhttp::exchange(
        port(), rawhttp::get("/Lumora/Web/ShowPost.aspx" + pageQuery(postId, demo)));
    ASSERT_TRUE(thread);
    EXPECT_NE(thread->body.find("awarded 30 points"), std::string::npos);
}

TEST_F(PagesAndHttp, serves_the_static_pages_and_the_version_file) {
    // Each path must answer 200 with a non-empty body, and a path the server does not know must
    // answer 404.
    for (const auto* path : {"/", "/Kestrix/GetPoints.htm", "/Kestrix/Help.htm",
                             "/Kestrix/Download.htm", "/Kestrix/download/Kestrix.exe",
                             "/Lumora/Web/Admin/login.aspx", "/Lumora/Web/versioncheck.txt"}) {
        SCOPED_TRACE(path);
        const auto page = rawhttp::exchange(port(), rawhttp::get(path));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_FALSE(page->body.empty());
    }
    const auto missing = rawhttp::exchange(port(), rawhttp::get("/nothing.htm"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(PagesAndHttp, wsdl_is_well_formed_and_names_all_operations) {
    // pugixml matches the wsdl: and soap: prefixes in these paths literally, so the service
    // description must use exactly those prefixes.
    const auto answer =
        rawhttp::exchange(port(), rawhttp::get(std::string(soaptest::kEndpoint) + "?WSDL"));
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200);
    pugi::xml_document wsdl;
    ASSERT_TRUE(wsdl.load_buffer(answer->body.data(), answer->body.size()));
    std::set<std::string> portOperations;
    std::set<std::string> actions;
    for (auto node : wsdl.select_nodes("/wsdl:definitions/wsdl:portType/wsdl:operation")) {
        portOperations.insert(node.node().attribute("name").value());
    }
    for (auto node : wsdl.select_nodes("//soap:operation")) {
        actions.insert(node.node().attribute("soapAction").value());
    }
    // Sets drop duplicates, so 28 in each set plus the 28 names checked below mean the description
    // names exactly these operations, each once.
    EXPECT_EQ(portOperations.size(), 28u);
    EXPECT_EQ(actions.size(), 28u);
    for (const auto* name : {"IsUserExistsByName",
                             "GetUserByUserName",
                             "SetUserOnline",
                             "SetUserOffline",
                             "GetUserListOnline",
                             "IsUserExistsByEmail",
                             "CreateNewUser",
                             "GetForumPostListByColumn",
                             "GetForumPostsByPostUserID",
                             "GetForumPostsByReplyUserID",
                             "GetForumPostsByScoreUserID",
                             "GetPostsByEndingUserID",
                             "GetSearchForumPostsByTitle",
                             "GetSearchForumPostsByAuthor",
                             "GetSearchForumPostByID",
                             "GetForumPostByID",
                             "CreatForumPost",
                             "CreatForumReply",
                             "GetExpertListOnline",
                             "GetExpertListOnlineByPostID",
                             "GetReplierListOnlineByPostID",
                             "SendMessage",
                             "GetMessage",
                             "GetUserScoresByUserID",
                             "GetForumColumnPermission",
                             "GetUserByUserID",
                             "Authenticate",
                             "GetForumReplyListByPostID"}) {
        EXPECT_EQ(portOperations.count(name), 1u) << name;
        // Each soapAction must be the service namespace, a slash, and the operation name.
        EXPECT_EQ(actions.count(std::string(soaptest::kNamespace) + "/" + name), 1u) << name;
    }
    EXPECT_EQ(std::string(wsdl.document_element().attribute("targetNamespace").value()),
              soaptest::kNamespace);
}

TEST_F(PagesAndHttp, bounds_headers_and_bodies) {
    std::string manyHeaders = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // The request line, Host and 100 filler headers must be refused with 431.
    for (int i = 0; i < 100; ++i) {
        manyHeaders += "X-Filler-" + std::to_string(i) + ": x\r\n";
    }
    manyHeaders += "\r\n";
    const auto tooManyHeaders = rawhttp::exchange(port(), manyHeaders);
    ASSERT_TRUE(tooManyHeaders);
    EXPECT_EQ(tooManyHeaders->status, 431);

    const auto longHeader = rawhttp::exchange(
        port(),
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: " + std::string(20000, 'a') + "\r\n\r\n");
    // One 20000-byte header may either be refused with a status of 400 or more, or have the
    // connection dropped with no answer. Both pass.
    EXPECT_TRUE(!longHeader || longHeader->status >= 400);

    // Header lines without end: the server stops reading at its request budget.
    rawhttp::Connection endless(port());
    ASSERT_TRUE(endless.isOpen());
    std::string flood = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // 400 lines of about 6 KB each come to about 2.4 MB of headers with no blank line to end them.
    for (int i = 0; i < 400; ++i) {
        flood += "X-Flood-" + std::to_string(i) + ": " + std::string(6000, 'f') + "\r\n";
    }
    endless.send(flood);
    const auto flooded = endless.read();
    EXPECT_TRUE(!flooded || flooded->status >= 400);
    // A fresh connection must still be served afterwards, so the flood did not stop the server.
    const auto stillServing = rawhttp::exchange(port(), rawhttp::get("/"));
    ASSERT_TRUE(stillServing);
    EXPECT_EQ(stillServing->status, 200);

    rawhttp::Connection big(port());
    ASSERT_TRUE(big.isOpen());
    // The declared body is 2 MiB and must be refused with 413.
    const std::size_t tooLarge = 2 * 1024 * 1024;
    ASSERT_TRUE(big.send(std::string("POST ") + soaptest::kEndpoint +
                         " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                         std::to_string(tooLarge) + "\r\n\r\n" + std::string(tooLarge, ' ')));
    const auto refused = big.read();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413);
}

TEST_F(PagesAndHttp, ends_the_connection_after_a_request_it_cannot_read) {
    // Content-Length 5 matches "hello", so this request is well framed and fails only on its
    // number of headers.
    std::string manyHeaders = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n";
    for (int i = 0; i < 100; ++i) {
        manyHeaders += "X-Filler-" + std::to_string(i) + ": x\r\n";
    }
    manyHeaders += "\r\nhello";
    const std::vector<std::pair<std::string, int>> cases = {
        {"NONSENSE\r\n\r\n", 400},
        {manyHeaders, 431},
    };
    for (const auto& [request, status] : cases) {
        SCOPED_TRACE(status);
        // A request sent right behind it is not read as one.
        rawhttp::Connection connection(port());
        // A valid GET goes out right behind the bad request. After the one error answer,
        // peerClosed must find nothing buffered and the stream ended, so the GET was never
        // answered.
        ASSERT_TRUE(connection.send(request + rawhttp::get("/")));
        const auto answer = connection.read();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, status);
        EXPECT_TRUE(connection.peerClosed());
    }
}

TEST_F(PagesAndHttp, reads_chunked_bodies_and_keeps_the_connection_alive) {
    // The envelope is split into two chunks, each announced in hex. For example, a 300-byte half
    // is sent as "12c". The zero-size chunk ends the body.
    const std::string body = soaptest::envelope("IsUserExistsByName", "<userName>demo</userName>");
    const std::string half = body.substr(0, body.size() / 2);
    const std::string rest = body.substr(body.size() / 2);
    const auto hex = [](std::size_t n) {
        char text[16];
        // %zx prints a size_t in lower-case hex, which fits the 16 bytes.
        std::snprintf(text, sizeof text, "%zx", n);
        return std::string(text);
    };
    const std::string chunked =
        std::string("POST ") + soaptest::kEndpoint +
        " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\nSOAPAction: \"" +
        soaptest::kNamespace + "/IsUserExistsByName\"\r\n\r\n" + hex(half.size()) + "\r\n" + half +
        "\r\n" + hex(rest.size()) + "\r\n" + rest + "\r\n0\r\n\r\n";
    rawhttp::Connection connection(port());
    // Three requests on one connection, each answer read in full, require the server to keep the
    // connection open and to frame each chunked body on its own.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(connection.send(chunked));
        const auto answer = connection.read();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(output(*answer, "IsUserExistsByNameResult"), "true");
    }
}

TEST_F(PagesAndHttp, answers_while_idle_and_unfinished_connections_are_held_open) {
    // 40 connections are opened and left idle, and 10 more stop in the middle of a header. A new
    // caller must still be answered while all of them are held.
    std::vector<std::unique_ptr<rawhttp::Connection>> held;
    for (int i = 0; i < 40; ++i) {
        held.push_back(std::make_unique<rawhttp::Connection>(port()));
        ASSERT_TRUE(held.back()->isOpen());
    }
    // Requests that stop half-way, as a slow or hostile peer leaves them.
    for (int i = 0; i < 10; ++i) {
        held.push_back(std::make_unique<rawhttp::Connection>(port()));
        ASSERT_TRUE(held.back()->send(std::string("POST ") + soaptest::kEndpoint +
                                      " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le"));
    }
    const auto answer = call(port(), "IsUserExistsByName", "<userName>demo</userName>");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(output(answer, "IsUserExistsByNameResult"), "true");
    // The idle connections are still there to be used.
    ASSERT_TRUE(held.front()->send(rawhttp::get("/Lumora/Web/versioncheck.txt")));
    const auto later = held.front()->read();
    ASSERT_TRUE(later);
    EXPECT_EQ(later->status, 200);
}

TEST_F(PagesAndHttp, gives_an_address_its_share_of_connections_the_longest_idle_making_room) {
    constexpr char kCrowd[] = "127.0.0.3";
    std::vector<std::unique_ptr<rawhttp::Connection>> crowd;
    // 128 connections from one source address. The next one from that address must still be
    // served, by closing the first and longest-idle of them.
    for (int i = 0; i < 128; ++i) {
        crowd.push_back(std::make_unique<rawhttp::Connection>(port(), kCrowd));
        ASSERT_TRUE(crowd.back()->isOpen());
    }
    rawhttp::Connection newcomer(port(), kCrowd);
    ASSERT_TRUE(newcomer.send(rawhttp::get("/Lumora/Web/versioncheck.txt")));
    const auto answer = newcomer.read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_TRUE(crowd.front()->peerClosed());
    // Only the longest idle one made room.
    ASSERT_TRUE(crowd[1]->send(rawhttp::get("/Lumora/Web/versioncheck.txt")));
    const auto next = crowd[1]->read();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);

    // A connection from the tests' own address is served whatever the crowd from another address
    // holds.
    const auto elsewhere = rawhttp::exchange(port(), rawhttp::get("/Lumora/Web/versioncheck.txt"));
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 200);
}
