// The SOAP endpoint on the demo forum: every operation, the document shapes, paging and faults.
#include "DemoServer.h"
#include "SoapCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using soaptest::call;
using soaptest::output;
using soaptest::records;

namespace {

// Login parameters of the seeded demo account, user 1.
constexpr char kDemoLogin[] = "<userName>demo</userName><password>demo2005</password>";

// The page index element is named differently by different operations, hence the indexName
// argument.
std::string paging(int size, int index, const char* indexName = "pageIndex") {
    return "<pageSize>" + std::to_string(size) + "</pageSize><" + indexName + ">" +
           std::to_string(index) + "</" + indexName + ">";
}

// depth empty elements nested one inside another, e.g. nested(2) is "<n><n></n></n>". The fault
// case uses 40 levels.
std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += "<n>";
    }
    for (int i = 0; i < depth; ++i) {
        text += "</n>";
    }
    return text;
}

} // namespace

// The fixture supplies a running demo server through port().
class SoapService : public DemoServerTest {};

// fieldNames must match every record exactly and in order; minRecords is only a lower bound, so 0
// allows an empty list.
struct DocumentCase {
    const char* operation;
    std::string parameters;
    const char* recordTag;
    std::vector<std::string> fieldNames;
    std::size_t minRecords;
};

TEST_F(SoapService, returns_documents_of_the_contract_shapes) {
    const std::vector<std::string> threadList = {"ID",      "Title",  "Author",  "Points",
                                                 "Replies", "Posted", "ColumnID"};
    const std::vector<std::string> contact = {"PKID", "UserName", "NickName",
                                              "Face", "Credit",   "Level"};
    const std::vector<DocumentCase> cases = {
        {"GetForumPostListByColumn",
         "<forumColumnID>1</forumColumnID>" + paging(15, 1, "currentPageIndex"), "ForumPosts",
         threadList, 15},
        {"GetForumPostsByPostUserID", "<userID>1</userID>" + paging(15, 1) + "<GroupID>1</GroupID>",
         "ForumPosts", threadList, 4},
        {"GetForumPostsByReplyUserID",
         "<userID>1</userID>" + paging(15, 1) + "<GroupID>1</GroupID>", "ForumPosts", threadList,
         1},
        {"GetForumPostsByScoreUserID",
         "<userID>1</userID>" + paging(15, 1) + "<GroupID>1</GroupID>", "ForumPosts", threadList,
         1},
        {"GetPostsByEndingUserID", "<userID>1</userID>" + paging(15, 1) + "<GroupID>1</GroupID>",
         "ForumPosts", threadList, 3},
        {"GetSearchForumPostsByTitle",
         "<forumID>1</forumID><keyword>Windows</keyword>" + paging(15, 1, "currentPageIndex"),
         "ForumPosts", threadList, 15},
        {"GetSearchForumPostsByAuthor",
         "<forumID>1</forumID><keyword> demo </keyword>" + paging(15, 1, "currentPageIndex"),
         "ForumPosts", threadList, 4},
        {"GetSearchForumPostByID", "<postID>6</postID>", "ForumPosts", threadList, 1},
        {"GetExpertListOnline",
         "<communityID>4</communityID>",
         "User",
         {"PKID", "UserName", "NickName", "Points", "Face", "Credit", "Level", "Specialty"},
         2},
        {"GetReplierListOnlineByPostID", "<postID>1</postID>", "User", contact, 0},
        {"GetUserListOnline", paging(20, 1), "User", contact, 10},
        {"GetUserScoresByUserID",
         "<userID>1</userID>",
         "User",
         {"UserID", "Score", "Forum", "Level"},
         2},
        {"GetForumReplyListByPostID",
         "<postID>1</postID>" + paging(15, 1),
         "ForumReply",
         {"ID", "PostID", "UserID", "UserName", "NickName", "Content", "ReplyTime",
          "AwardedPoints"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // ASSERT stops this test at the first failing operation; the trace names which one.
        const auto answer = call(port(), c.operation, c.parameters);
        ASSERT_EQ(answer.status, 200) << answer.body;
        // The result element's text is a document of its own, so it is parsed again for rows with
        // the case's tag.
        const auto found =
            records(output(answer, std::string(c.operation) + "Result"), c.recordTag);
        EXPECT_GE(found.size(), c.minRecords);
        for (const auto& record : found) {
            EXPECT_EQ(record.names, c.fieldNames);
        }
    }
}

// Logging in hands back a token that works as a password afterwards, and that token is hidden from
// anyone who only looks the user up.
TEST_F(SoapService, logs_in_with_the_password_or_the_credential_token) {
    const auto login = call(port(), "GetUserByUserName", kDemoLogin);
    ASSERT_EQ(login.status, 200);
    const auto users = records(output(login, "GetUserByUserNameResult"), "User");
    ASSERT_EQ(users.size(), 1u);
    // A User record has 18 fields; position 2 holds the credential token.
    ASSERT_EQ(users[0].values.size(), 18u);
    EXPECT_EQ(users[0].names[0], "PKID");
    EXPECT_EQ(users[0].values[1], "demo");
    const std::string token = users[0].values[2];
    // At least 40 characters from the URL-safe base64 alphabet: neither the password itself nor a
    // '$'-marked hash string.
    EXPECT_GE(token.size(), 40u);
    EXPECT_EQ(
        token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
        std::string::npos);
    EXPECT_NE(token, "demo2005");
    EXPECT_EQ(token.find('$'), std::string::npos); // no hash

    // The token is accepted in place of the password.
    const auto again = call(port(), "GetUserByUserName",
                            "<userName>demo</userName><password>" + token + "</password>");
    EXPECT_EQ(again.status, 200);
    const auto wrong =
        call(port(), "GetUserByUserName", "<userName>demo</userName><password>demo2006</password>");
    // A wrong password is a SOAP client fault with status 500, not a false result.
    EXPECT_EQ(wrong.status, 500);
    EXPECT_EQ(output(wrong, "faultcode"), "soap:Client");
    EXPECT_EQ(output(call(port(), "Authenticate", kDemoLogin), "AuthenticateResult"), "true");

    // Looking up by ID gives the same 18 fields with the token left empty.
    const auto publicView = call(port(), "GetUserByUserID", "<userID>1</userID>");
    const auto shown = records(output(publicView, "GetUserByUserIDResult"), "User");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].values.size(), 18u);
    EXPECT_EQ(shown[0].values[2], "");
}

TEST_F(SoapService, thread_document_has_23_fields_with_asker_and_title) {
    const auto answer = call(port(), "GetForumPostByID", "<postID>1</postID>");
    const auto thread = records(output(answer, "GetForumPostByIDResult"), "ForumPost");
    ASSERT_EQ(thread.size(), 1u);
    // 23 fields; positions 6, 7 and 10 must be filled in.
    ASSERT_EQ(thread[0].values.size(), 23u);
    EXPECT_FALSE(thread[0].values[6].empty());
    EXPECT_FALSE(thread[0].values[7].empty());
    EXPECT_FALSE(thread[0].values[10].empty());
    // An unknown ID is an empty result with status 200, not a fault.
    const auto unknown = call(port(), "GetForumPostByID", "<postID>999999</postID>");
    EXPECT_EQ(unknown.status, 200);
    EXPECT_TRUE(records(output(unknown, "GetForumPostByIDResult"), "ForumPost").empty());
}

// Column 1 holds 39 threads: pages of 15 give 15, 15, 9 and then 0. totalCount stays 39 on every
// page, the empty fourth included.
TEST_F(SoapService, pages_a_column_and_counts_the_whole_column) {
    std::set<std::string> seen;
    std::string previousLast;
    const std::vector<std::size_t> expectedRows = {15, 15, 9, 0};
    for (int page = 1; page <= 4; ++page) {
        const auto answer =
            call(port(), "GetForumPostListByColumn",
                 "<forumColumnID>1</forumColumnID>" + paging(15, page, "currentPageIndex"));
        EXPECT_EQ(output(answer, "totalCount"), "39");
        const auto rows = records(output(answer, "GetForumPostListByColumnResult"), "ForumPosts");
        EXPECT_EQ(rows.size(), expectedRows[static_cast<std::size_t>(page - 1)]);
        for (const auto& row : rows) {
            // insert fails on a repeated ID, so no thread may show up on two pages.
            EXPECT_TRUE(seen.insert(row.values[0]).second);
            // Field 6 is ColumnID, so every row must belong to column 1.
            EXPECT_EQ(row.values[6], "1");
        }
    }
    EXPECT_EQ(seen.size(), 39u);
}

// operation only sets the SOAPAction header, so it may differ from the operation in the body.
struct FaultCase {
    const char* name;
    std::string body;
    std::string operation;
    const char* faultCode;
};

TEST_F(SoapService, answers_bad_requests_with_soap_faults) {
    using soaptest::credentialHeader;
    using soaptest::envelope;
    // 2147483648 is one past the largest 32-bit int. substr(13) drops the 13-character
    // "<soap:Header>" opening of the credential header, so the Trace element sits in the same
    // header block.
    const std::vector<FaultCase> cases = {
        {"missing header",
         "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
         "<SetUserOffline xmlns=\"http://127.0.0.1/Services/LumoraServices\"><userID>1</userID>"
         "</SetUserOffline></soap:Body></soap:Envelope>",
         "SetUserOffline", "soap:Client"},
        {"wrong header password",
         envelope("SetUserOffline", "<userID>1</userID>", credentialHeader("pqlanternfeed", "x")),
         "SetUserOffline", "soap:Client"},
        {"malformed XML",
         "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">",
         "SetUserOffline", "soap:Client"},
        {"unknown operation", envelope("DropAllTables", ""), "DropAllTables", "soap:Client"},
        {"bad int", envelope("SetUserOffline", "<userID>7x</userID>"), "SetUserOffline",
         "soap:Client"},
        {"int out of range", envelope("SetUserOffline", "<userID>2147483648</userID>"),
         "SetUserOffline", "soap:Client"},
        {"missing int", envelope("SetUserOffline", ""), "SetUserOffline", "soap:Client"},
        {"unknown parameter", envelope("SetUserOffline", "<userID>1</userID><x>1</x>"),
         "SetUserOffline", "soap:Client"},
        {"action of another operation", envelope("SetUserOffline", "<userID>1</userID>"),
         "SetUserOnline", "soap:Client"},
        {"document type declaration",
         "<!DOCTYPE x [<!ENTITY a \"b\">]>" + envelope("SetUserOffline", "<userID>1</userID>"),
         "SetUserOffline", "soap:Client"},
        {"bad page size",
         envelope("GetUserListOnline", "<pageSize>0</pageSize><pageIndex>1</pageIndex>"),
         "GetUserListOnline", "soap:Client"},
        {"nested too deeply", envelope("SetUserOffline", "<userID>1</userID>" + nested(40)),
         "SetUserOffline", "soap:Client"},
        {"unknown header that must be understood",
         envelope("SetUserOffline", "<userID>1</userID>",
                  "<soap:Header><x:Trace xmlns:x=\"urn:x\" soap:mustUnderstand=\"1\"/>" +
                      credentialHeader().substr(13)),
         "SetUserOffline", "soap:MustUnderstand"},
        {"SOAP 1.2 envelope",
         "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body/></e:Envelope>",
         "SetUserOffline", "soap:VersionMismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // rawhttp::exchange is used here instead of call(), so a failed exchange stops the case
        // instead of reading as a default answer.
        const auto answer = rawhttp::exchange(port(), soaptest::request(c.operation, c.body));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 500);
        // Even a fault body starts with an XML declaration.
        EXPECT_EQ(answer->body.rfind("<?xml", 0), 0u);
        EXPECT_EQ(output(*answer, "faultcode"), c.faultCode);
        EXPECT_NE(output(*answer, "faultstring"), "");
    }
}

// Prefixes of the client's own choosing, a declaration and whitespace must all be read the same as
// the helper's envelope.
TEST_F(SoapService, accepts_any_prefixes_and_an_xml_declaration) {
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<env:Envelope "
        "xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:l=\"" +
        std::string(soaptest::kNamespace) +
        "\">\n  <env:Header><l:CredentialSoapHeader><l:Username>pqlanternfeed</l:Username>"
        "<l:Password>tRwoK38M~bzP90417</l:Password></l:CredentialSoapHeader></env:Header>\n"
        "  <env:Body><l:IsUserExistsByName><l:userName>DEMO</l:userName>"
        "</l:IsUserExistsByName></env:Body></env:Envelope>";
    const auto answer = rawhttp::exchange(port(), soaptest::request("IsUserExistsByName", body));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200) << answer->body;
    // "DEMO" is found although the account is stored as "demo", so the name lookup ignores letter
    // case.
    EXPECT_EQ(output(*answer, "IsUserExistsByNameResult"), "true");
    // The answer uses the service namespace as default namespace, whatever prefix the request
    // used.
    EXPECT_NE(answer->body.find("<IsUserExistsByNameResponse xmlns=\"" +
                                std::string(soaptest::kNamespace) + "\">"),
              std::string::npos);
}

TEST_F(SoapService, registers_asks_replies_and_chats) {
    const std::string newUser =
        "<userName>tester01</userName><password>secret77</password><nickName>Tess</nickName>"
        "<sex>0</sex><email>tess@example.org</email><face>3</face><name/><address/><phone/>"
        "<leader>demo</leader><userGuid>0123ABCD</userGuid>";
    EXPECT_EQ(output(call(port(), "CreateNewUser", newUser), "CreateNewUserResult"), "true");
    // Registering the same user a second time gives false, not a fault.
    EXPECT_EQ(output(call(port(), "CreateNewUser", newUser), "CreateNewUserResult"), "false");
    EXPECT_EQ(output(call(port(), "IsUserExistsByEmail", "<userEmail>tess@example.org</userEmail>"),
                     "IsUserExistsByEmailResult"),
              "true");
    const auto login = call(port(), "GetUserByUserName",
                            "<userName>tester01</userName><password>secret77</password>");
    const auto user = records(output(login, "GetUserByUserNameResult"), "User");
    ASSERT_EQ(user.size(), 1u);
    const std::string id = user[0].values[0];
    EXPECT_EQ(user[0].values[5], "200"); // points
    EXPECT_EQ(user[0].values[7], "60");  // credit
    // Proved by the login just above and sent from the tests' own address, so this sign-in is
    // allowed.
    EXPECT_EQ(output(call(port(), "SetUserOnline",
                          "<userID>" + id + "</userID><ipAddress>127.0.0.1</ipAddress>"),
                     "SetUserOnlineResult"),
              "true");
    // The reply below is made as user 1, which needs demo signed in from this address.
    const std::string demo = soaptest::signIn(port(), "demo", "demo2005").id;
    ASSERT_EQ(demo, "1");

    const auto ask = [&](int points) {
        return call(port(), "CreatForumPost",
                    "<userID>" + id +
                        "</userID><TitleText> Printer jams </TitleText>"
                        "<forumColumnID>16</forumColumnID><forumPostPoint>" +
                        std::to_string(points) +
                        "</forumPostPoint><contentText>Every second page.</contentText>");
    };
    // A new account has 200 points. Offers of 39 and 201 are refused; 150 is taken, leaving 50, so
    // 51 is refused.
    EXPECT_EQ(output(ask(39), "CreatForumPostResult"), "false");
    EXPECT_EQ(output(ask(201), "CreatForumPostResult"), "false");
    const auto asked = ask(150);
    EXPECT_EQ(output(asked, "CreatForumPostResult"), "true");
    // The new thread's ID comes back as a separate output element.
    const std::string postId = output(asked, "forumPostID");
    EXPECT_EQ(output(ask(51), "CreatForumPostResult"), "false"); // only 50 points left

    // The reply gives column 3, but the thread still shows its own column 16 below.
    const auto reply = call(port(), "CreatForumReply",
                            "<forumPostID>" + postId +
                                "</forumPostID><userID>1</userID>"
                                "<forumColumnID>3</forumColumnID><contentText>Clean the rollers."
                                "</contentText>");
    EXPECT_EQ(output(reply, "CreatForumReplyResult"), "true");
    const auto thread =
        records(output(call(port(), "GetSearchForumPostByID", "<postID>" + postId + "</postID>"),
                       "GetSearchForumPostByIDResult"),
                "ForumPosts");
    ASSERT_EQ(thread.size(), 1u);
    // The title is stored trimmed; field 4 (Replies) counts the one reply.
    EXPECT_EQ(thread[0].values[1], "Printer jams");
    EXPECT_EQ(thread[0].values[4], "1");
    EXPECT_EQ(thread[0].values[6], "16");

    // Eleven messages with escaped '&' and '<b>', each read back decoded below.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(output(call(port(), "SendMessage",
                              "<from>1</from><to>" + id + "</to><msg>hello " + std::to_string(i) +
                                  " &amp; &lt;b&gt;</msg>"),
                         "SendMessageResult"),
                  "true");
    }
    // A message of only blanks is refused.
    EXPECT_EQ(output(call(port(), "SendMessage", "<from>1</from><to>" + id + "</to><msg> </msg>"),
                     "SendMessageResult"),
              "false");
    const auto first = records(
        output(call(port(), "GetMessage", "<userID>" + id + "</userID>"), "GetMessageResult"),
        "Message");
    // One read returns at most ten messages and removes them, so the second read gets only the
    // eleventh.
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first[0].values.size(), 7u);
    EXPECT_EQ(first[0].values[1], "hello 0 & <b>");
    // Field 2 is the sender's name, not its ID.
    EXPECT_EQ(first[0].values[2], "demo");
    const auto rest = records(
        output(call(port(), "GetMessage", "<userID>" + id + "</userID>"), "GetMessageResult"),
        "Message");
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].values[1], "hello 10 & <b>");
}

// Signing in puts user 1 online. Signing off takes it out again and ends the proof, so another
// login is needed before going online.
TEST_F(SoapService, tracks_who_is_online) {
    const auto count = [&] {
        return std::stoi(output(call(port(), "GetUserListOnline", paging(20, 1)), "totalCount"));
    };
    const auto goOnline = [&] {
        return call(port(), "SetUserOnline", "<userID>1</userID><ipAddress>127.0.0.1</ipAddress>");
    };
    ASSERT_EQ(soaptest::signIn(port(), "demo", "demo2005").id, "1");
    ASSERT_EQ(output(call(port(), "SetUserOffline", "<userID>1</userID>"), "SetUserOfflineResult"),
              "true");
    const int before = count();
    // Signing off ended the sign-in: going online again takes the password again.
    EXPECT_EQ(output(goOnline(), "faultcode"), "soap:Client");
    // No faultcode means the password proof succeeded.
    EXPECT_EQ(output(call(port(), "GetUserByUserName", kDemoLogin), "faultcode"), "(absent)");
    EXPECT_EQ(output(goOnline(), "SetUserOnlineResult"), "true");
    // Going online again adds exactly one to the online total.
    EXPECT_EQ(count(), before + 1);
    const auto repliers =
        records(output(call(port(), "GetExpertListOnlineByPostID", "<postID>1</postID>"),
                       "GetExpertListOnlineByPostIDResult"),
                "User");
    for (const auto& contact : repliers) {
        // Each of these contacts has six fields, the same shape as in the contact lists.
        EXPECT_EQ(contact.values.size(), 6u);
    }
    EXPECT_EQ(output(call(port(), "SetUserOffline", "<userID>1</userID>"), "SetUserOfflineResult"),
              "true");
    EXPECT_EQ(count(), before);
    // Signing off an unknown user is a client fault, not false.
    EXPECT_EQ(output(call(port(), "SetUserOffline", "<userID>424242</userID>"), "faultcode"),
              "soap:Client");
    EXPECT_EQ(output(call(port(), "GetForumColumnPermission",
                          "<userID>1</userID><forumColumnID>5</forumColumnID>"),
                     "GetForumColumnPermissionResult"),
              "true");
}

struct StrangerCase {
    const char* operation;
    std::string parameters;
};

// Demo signs in from the tests' own address and alice from 127.0.0.2. Every act on user 1 from
// elsewhere must fail, and must leave no trace seen from the signed-in address.
TEST_F(SoapService, acts_for_a_user_only_from_the_address_signed_in_as_that_user) {
    constexpr char kStranger[] = "127.0.0.2";
    const auto demo = soaptest::signIn(port(), "demo", "demo2005");
    ASSERT_EQ(demo.id, "1");
    const auto alice = soaptest::signIn(port(), "alice2005", "member2005", kStranger);
    ASSERT_FALSE(alice.id.empty());
    const auto postsOfDemo = [&] {
        return output(call(port(), "GetForumPostsByPostUserID",
                           "<userID>1</userID>" + paging(15, 1) + "<GroupID>1</GroupID>"),
                      "totalCount");
    };
    const auto onlineCount = [&] {
        return output(call(port(), "GetUserListOnline", paging(20, 1)), "totalCount");
    };
    const std::string postsBefore = postsOfDemo();
    const std::string onlineBefore = onlineCount();
    // This message lets the check below show that the refused GetMessage calls read and removed
    // nothing.
    ASSERT_EQ(output(call(port(), "SendMessage", "<from>1</from><to>1</to><msg>kept</msg>"),
                     "SendMessageResult"),
              "true");

    // The stranger knows the shared credential and proved another account, or the password
    // of none at all: neither lets him act as demo.
    const std::vector<StrangerCase> cases = {
        {"CreatForumPost", "<userID>1</userID><TitleText>Forged</TitleText><forumColumnID>2"
                           "</forumColumnID><forumPostPoint>40</forumPostPoint><contentText>x"
                           "</contentText>"},
        {"CreatForumReply", "<forumPostID>1</forumPostID><userID>1</userID><forumColumnID>1"
                            "</forumColumnID><contentText>Forged</contentText>"},
        {"SendMessage", "<from>1</from><to>" + alice.id + "</to><msg>Forged</msg>"},
        {"GetMessage", "<userID>1</userID>"},
        {"SetUserOnline", "<userID>1</userID><ipAddress>127.0.0.2</ipAddress>"},
        {"SetUserOffline", "<userID>1</userID>"},
    };
    for (const char* source : {kStranger, "127.0.0.4"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(source) + " " + c.operation);
            const auto answer = call(port(), c.operation, c.parameters, source);
            // Each refusal is a client fault with status 500.
            EXPECT_EQ(answer.status, 500);
            EXPECT_EQ(output(answer, "faultcode"), "soap:Client");
        }
    }
    // A password proof alone is not a sign-in either.
    const auto proof =
        call(port(), "GetUserByUserName",
             "<userName>bob_tech</userName><password>member2005</password>", "127.0.0.4");
    const auto bob = records(output(proof, "GetUserByUserNameResult"), "User");
    ASSERT_EQ(bob.size(), 1u);
    EXPECT_EQ(
        output(call(port(), "GetMessage", "<userID>" + bob[0].values[0] + "</userID>", "127.0.0.4"),
               "faultcode"),
        "soap:Client");
    // Reading the public lists is still open to anybody.
    EXPECT_EQ(output(call(port(), "GetForumPostsByPostUserID",
                          "<userID>1</userID>" + paging(15, 1) + "<GroupID>1</GroupID>", kStranger),
                     "totalCount"),
              postsBefore);

    // The signed-in addresses notice nothing.
    EXPECT_EQ(postsOfDemo(), postsBefore);
    // An unchanged online count shows that the refused SetUserOnline and SetUserOffline calls did
    // nothing.
    EXPECT_EQ(onlineCount(), onlineBefore);
    const auto waiting = records(
        output(call(port(), "GetMessage", "<userID>1</userID>"), "GetMessageResult"), "Message");
    // Still exactly one "kept" message: nothing was read away and none added.
    EXPECT_EQ(std::count_if(waiting.begin(), waiting.end(),
                            [](const soaptest::Record& message) {
                                return message.values.size() > 1 && message.values[1] == "kept";
                            }),
              1);
    // Acting for her own account from her own address still works.
    EXPECT_EQ(output(call(port(), "SendMessage",
                          "<from>" + alice.id + "</from><to>1</to><msg>hello</msg>", kStranger),
                     "SendMessageResult"),
              "true");
    // Alice signs off from the address she signed in from, which is the only place allowed to do
    // it.
    EXPECT_EQ(output(call(port(), "SetUserOffline", "<userID>" + alice.id + "</userID>", kStranger),
                     "SetUserOfflineResult"),
              "true");
}
