/*
 * Runs the service proxy against a real server process that is started once and shared by every
 * test in the suite. Each test takes a fresh proxy with all operations' credential headers filled,
 * calls operations, and parses the returned documents with readResultDocument. It then checks
 * fields by slot index. Tests that act for a user call demoUserId() first, which signs in and
 * marks the address online. Server state carries over between tests, so tests add their own posts
 * and messages and check for those.
 */
#include "service/LumoraServices.h"
#include "service/ResultDocument.h"

#include "LumoraServerProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Page size for every list call; a returned page may hold at most this many rows.
constexpr int kPageSize = 15;

class LumoraServerCalls : public ::testing::Test {
protected:
    // One server serves the whole suite, so its data changes as the tests run.
    static void SetUpTestSuite() {
        s_server = new LumoraServerProcess();
        ASSERT_TRUE(s_server->start());
    }
    // Runs after the last test; resetting the pointer leaves no dangling value behind.
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }

    /// A fresh proxy with every credential header filled, as a user action makes it.
    static std::unique_ptr<LumoraServices> proxy() {
        auto ws = std::make_unique<LumoraServices>(s_server->url());
        // Indexes 0 to kLumoraOperationCount - 1 cover every operation, so any call made on this
        // proxy carries credentials.
        for (int i = 0; i < kLumoraOperationCount; ++i)
            ws->fillCredentialHeader(LumoraOperation(i));
        return ws;
    }

    /// Signs in as demo the way start-up does (the server lets only a signed-in address act
    /// for a user) and returns the user ID.
    static int demoUserId() {
        // Any failed step yields -1, and the callers assert a positive ID.
        QString document;
        if (proxy()->GetUserByUserName(QStringLiteral("demo"), QStringLiteral("demo2005"),
                                       &document) < 0)
            return -1;
        // A document whose ID cannot be read also gives -1, and SetUserOnline is then asked to act
        // for -1.
        const int userId = readUserId(document).value_or(-1);
        bool online = false;
        // A fresh proxy is used for each call, as separate user actions would use.
        if (proxy()->SetUserOnline(userId, QStringLiteral("127.0.0.1"), &online) < 0 || !online)
            return -1;
        return userId;
    }

    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite.
    static LumoraServerProcess* s_server;
};

LumoraServerProcess* LumoraServerCalls::s_server = nullptr;

TEST_F(LumoraServerCalls, logs_in_and_reads_the_user_document) {
    const auto ws = proxy();
    bool exists = false;
    ASSERT_EQ(ws->IsUserExistsByName(QStringLiteral("demo"), &exists), SoapStatus::Ok);
    EXPECT_TRUE(exists);
    QString document;
    ASSERT_EQ(ws->GetUserByUserName(QStringLiteral("demo"), QStringLiteral("demo2005"), &document),
              SoapStatus::Ok);
    const ResultDocument user = readResultDocument(document, DocumentKind::User);
    ASSERT_TRUE(user.loaded);
    ASSERT_EQ(user.records.size(), 1u);
    // Slot 1 holds the user name, and slot 0 must agree with readUserId on the same document.
    EXPECT_EQ(user.records[0].text(1), QStringLiteral("demo"));
    EXPECT_EQ(user.records[0].number(0), readUserId(document).value_or(-1));
    EXPECT_GE(user.records[0].number(17), 1);
    EXPECT_LE(user.records[0].number(17), 10);

    bool online = false;
    ASSERT_EQ(ws->SetUserOnline(user.records[0].number(0), QStringLiteral("127.0.0.1"), &online),
              SoapStatus::Ok);
    EXPECT_TRUE(online);
    QString list;
    int total = 0;
    // Runs after this user is set online, so at least one user must be counted as online.
    ASSERT_EQ(ws->GetUserListOnline(20, 1, &list, &total), SoapStatus::Ok);
    EXPECT_GE(total, 1);
    bool offline = false;
    ASSERT_EQ(ws->SetUserOffline(user.records[0].number(0), &offline), SoapStatus::Ok);
    EXPECT_TRUE(offline);
}

TEST_F(LumoraServerCalls, wrong_password_is_a_client_fault) {
    const auto ws = proxy();
    // A failed call must leave its output as it was, which the sentinel value shows.
    QString document = QStringLiteral("untouched");
    EXPECT_LT(ws->GetUserByUserName(QStringLiteral("demo"), QStringLiteral("wrong"), &document), 0);
    EXPECT_EQ(document, QStringLiteral("untouched"));
    // A wrong password must show up as a SOAP fault with the client fault code, not as a transport
    // error.
    EXPECT_EQ(ws->GetClientError(), SoapClientError::SoapFault);
    EXPECT_EQ(ws->GetFault().code, SoapFaultInfo::Client);
}

TEST_F(LumoraServerCalls, every_thread_list_reads_as_rows) {
    const int userId = demoUserId();
    ASSERT_GT(userId, 0);
    const auto ws = proxy();
    using ListCall = std::function<int32_t(QString*, int*)>;
    // Each list operation is wrapped to take just the two outputs, so one loop applies the same
    // checks to all seven. ws and userId are captured by reference and outlive the loop.
    const std::pair<const char*, ListCall> calls[] = {
        {"column",
         [&](QString* s, int* n) { return ws->GetForumPostListByColumn(1, kPageSize, 1, s, n); }},
        {"posted",
         [&](QString* s, int* n) {
             return ws->GetForumPostsByPostUserID(userId, kPageSize, 1, 1, s, n);
         }},
        {"replied",
         [&](QString* s, int* n) {
             return ws->GetForumPostsByReplyUserID(userId, kPageSize, 1, 1, s, n);
         }},
        {"scored",
         [&](QString* s, int* n) {
             return ws->GetForumPostsByScoreUserID(userId, kPageSize, 1, 1, s, n);
         }},
        {"ending",
         [&](QString* s, int* n) {
             return ws->GetPostsByEndingUserID(userId, kPageSize, 1, 1, s, n);
         }},
        {"title",
         [&](QString* s, int* n) {
             return ws->GetSearchForumPostsByTitle(1, QStringLiteral("Windows"), kPageSize, 1, s,
                                                   n);
         }},
        {"author",
         [&](QString* s, int* n) {
             return ws->GetSearchForumPostsByAuthor(1, QStringLiteral("demo"), kPageSize, 1, s, n);
         }},
    };
    for (const auto& [name, call] : calls) {
        QString text;
        int total = -1;
        ASSERT_EQ(call(&text, &total), SoapStatus::Ok) << name;
        const ResultDocument list = readResultDocument(text, DocumentKind::ThreadList);
        ASSERT_TRUE(list.loaded) << name;
        EXPECT_LE(int(list.records.size()), kPageSize) << name;
        // total counts every match, not just this page, so it is at least the number of rows
        // returned.
        EXPECT_GE(total, int(list.records.size())) << name;
        for (const DocumentRecord& row : list.records) {
            EXPECT_GT(row.number(0), 0) << name;
            EXPECT_GE(row.number(6), 1) << name;
            EXPECT_LE(row.number(6), 41) << name;
        }
    }
}

TEST_F(LumoraServerCalls, posts_replies_and_reads_the_thread_back) {
    const int userId = demoUserId();
    ASSERT_GT(userId, 0);
    const auto ws = proxy();
    // The title mixes escaped UTF-8 bytes, XML-special characters and double quotes. Reading it
    // back unchanged checks escaping on the way out and decoding on the way back.
    const QString title = QString::fromUtf8("Caf\xC3\xA9 & <tags> \xF0\x9F\x98\x80 \"quoted\"");
    bool stored = false;
    int postId = 0;
    // The content carries a CRLF line break, which the call must accept.
    ASSERT_EQ(ws->CreatForumPost(userId, title, 3, 40, QStringLiteral("line 1\r\nline 2"), &stored,
                                 &postId),
              SoapStatus::Ok);
    ASSERT_TRUE(stored);
    ASSERT_GT(postId, 0);
    int replyId = 0;
    ASSERT_EQ(
        ws->CreatForumReply(postId, userId, 3, QStringLiteral("self reply"), &stored, &replyId),
        SoapStatus::Ok);
    EXPECT_TRUE(stored);
    EXPECT_GT(replyId, 0);

    QString text;
    ASSERT_EQ(ws->GetForumPostByID(postId, &text), SoapStatus::Ok);
    const ResultDocument thread = readResultDocument(text, DocumentKind::Thread);
    ASSERT_EQ(thread.records.size(), 1u);
    // In a Thread document, slot 10 holds the title and slot 6 the poster's name.
    EXPECT_EQ(thread.records[0].text(10), title);
    EXPECT_EQ(thread.records[0].text(6), QStringLiteral("demo"));

    int total = 0;
    ASSERT_EQ(ws->GetSearchForumPostByID(postId, &text, &total), SoapStatus::Ok);
    const ResultDocument found = readResultDocument(text, DocumentKind::ThreadList);
    ASSERT_EQ(found.records.size(), 1u);
    EXPECT_EQ(found.records[0].number(0), postId);
    // In a ThreadList row, the title is in slot 1 rather than slot 10.
    EXPECT_EQ(found.records[0].text(1), title);
}

TEST_F(LumoraServerCalls, lists_people_and_passes_chat_messages) {
    const int userId = demoUserId();
    ASSERT_GT(userId, 0);
    const auto ws = proxy();
    QString text;
    ASSERT_EQ(ws->GetExpertListOnline(1, &text), SoapStatus::Ok);
    EXPECT_TRUE(readResultDocument(text, DocumentKind::ExpertList).loaded);

    QString list;
    int total = 0;
    ASSERT_EQ(ws->GetForumPostListByColumn(1, kPageSize, 1, &list, &total), SoapStatus::Ok);
    const ResultDocument rows = readResultDocument(list, DocumentKind::ThreadList);
    ASSERT_FALSE(rows.records.empty());
    // The first row of column 1 serves as a post ID that is known to exist.
    const int postId = rows.records[0].number(0);
    ASSERT_EQ(ws->GetExpertListOnlineByPostID(postId, &text), SoapStatus::Ok);
    EXPECT_TRUE(readResultDocument(text, DocumentKind::ContactList).loaded);
    ASSERT_EQ(ws->GetReplierListOnlineByPostID(postId, &text), SoapStatus::Ok);
    EXPECT_TRUE(readResultDocument(text, DocumentKind::ContactList).loaded);

    ASSERT_EQ(ws->GetUserScoresByUserID(userId, &text), SoapStatus::Ok);
    EXPECT_TRUE(readResultDocument(text, DocumentKind::ScoreList).loaded);

    bool sent = false;
    const QString message = QStringLiteral("note to self <b>&</b>");
    // The message goes to the sender, so the same user's GetMessage must include it, markup and &
    // intact.
    ASSERT_EQ(ws->SendMessage(userId, userId, message, &sent), SoapStatus::Ok);
    ASSERT_TRUE(sent);
    ASSERT_EQ(ws->GetMessage(userId, &text), SoapStatus::Ok);
    const ResultDocument messages = readResultDocument(text, DocumentKind::MessageList);
    ASSERT_TRUE(messages.loaded);
    bool seen = false;
    // Any record whose slot 0 equals userId and whose slot 1 equals the message text counts as
    // seen.
    for (const DocumentRecord& record : messages.records)
        seen = seen || (record.number(0) == userId && record.text(1) == message);
    EXPECT_TRUE(seen);
}

// Relies on this email not yet being registered on the suite's server; a later CreateNewUser in
// the same run would find it taken.
TEST_F(LumoraServerCalls, registers_a_new_account_once) {
    const auto ws = proxy();
    bool used = true;
    ASSERT_EQ(ws->IsUserExistsByEmail(QStringLiteral("fresh@lumora.example"), &used),
              SoapStatus::Ok);
    EXPECT_FALSE(used);
    // An explicitly empty string is used for each of the four unused text inputs.
    const QString empty = QStringLiteral("");
    bool created = false;
    ASSERT_EQ(ws->CreateNewUser(QStringLiteral("freshuser"), QStringLiteral("secret1"),
                                QStringLiteral("Fresh"), 1, QStringLiteral("fresh@lumora.example"),
                                QStringLiteral("2"), empty, empty, empty, empty,
                                QStringLiteral("GUID-1"), &created),
              SoapStatus::Ok);
    EXPECT_TRUE(created);
    ASSERT_EQ(ws->IsUserExistsByEmail(QStringLiteral("fresh@lumora.example"), &used),
              SoapStatus::Ok);
    EXPECT_TRUE(used);
}

} // namespace
