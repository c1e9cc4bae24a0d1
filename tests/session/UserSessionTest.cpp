/*
 * Checks UserSession over FakeAccounts. readIdentity fills a LoginIdentity from a user document
 * without calling the service. refresh fetches the user document and the online count again, and
 * goOffline reports the user offline. A failed refresh returns a message and leaves the earlier
 * identity, document and count unchanged.
 */
#include "FakeAccountService.h"

#include "session/UserSession.h"

#include <gtest/gtest.h>

namespace {

// Fields are read by position, not by name: F1 is the name, F2 the password, F3 the nick name, F5
// the points, F7 the credit, F15 the role and F17 the level, as the first test checks.
const QString kUser = QStringLiteral(
    "<NewDataSet><User><PKID>42</PKID><F1>alice</F1><F2>secret</F2><F3>Ally</F3><F4/>"
    "<F5>120</F5><F6/><F7>75</F7><F8/><F9/><F10/><F11/><F12/><F13/><F14/><F15>2</F15><F16/>"
    "<F17>4</F17></User></NewDataSet>");

TEST(UserSession, reads_identity_by_field_position) {
    FakeAccounts accounts;
    UserSession session(accounts.factory());
    ASSERT_TRUE(session.readIdentity(kUser));
    const LoginIdentity& id = session.identity();
    EXPECT_EQ(id.userId, 42);
    EXPECT_EQ(id.userName, QStringLiteral("alice"));
    EXPECT_EQ(id.password, QStringLiteral("secret"));
    EXPECT_EQ(id.nickName, QStringLiteral("Ally"));
    EXPECT_EQ(id.points, 120);
    EXPECT_EQ(id.credit, 75);
    EXPECT_EQ(id.role, 2);
    EXPECT_EQ(id.level, 4);
    // A document without the later fields is refused.
    EXPECT_FALSE(session.readIdentity(QStringLiteral("<User><PKID>1</User>")));
    EXPECT_TRUE(accounts.calls.isEmpty());
}

TEST(UserSession, failed_calls_answer_their_message_and_keep_values) {
    struct Case {
        std::optional<QString> document;
        std::optional<int> online;
        const char* message;
    };
    // Each row breaks one part of refresh: no document, no online count, or a document that does
    // not parse. The missing count gives the same no-response message as the missing document.
    const Case cases[] = {
        {std::nullopt, 9, "The server does'nt response,please try again later."},
        {kUser, std::nullopt, "The server does'nt response,please try again later."},
        {QStringLiteral("<User>"), 9, "Failed loading the XML stream into the DOM."},
    };
    for (const Case& c : cases) {
        FakeAccounts accounts;
        UserSession session(accounts.factory());
        ASSERT_TRUE(session.readIdentity(kUser));
        // A null string means success. This fetch sets the count to 5 from the fake's starting
        // state, and each failing refresh must keep that value.
        ASSERT_TRUE(session.fetchOnlineCount().isNull());
        accounts.document = c.document;
        accounts.onlineCount = c.online;
        EXPECT_EQ(session.refresh(), QString::fromUtf8(c.message));
        EXPECT_EQ(session.identity().credit, 75);
        EXPECT_EQ(session.onlineCount(), 5);
        EXPECT_EQ(session.userDocument(), kUser);
    }
}

// accounts.objects counts the service objects created. refresh creates exactly one and makes both
// calls on it, identifying with the stored name and password.
TEST(UserSession, refresh_takes_credit_points_and_count_over_one_service_object) {
    FakeAccounts accounts;
    UserSession session(accounts.factory());
    ASSERT_TRUE(session.readIdentity(kUser));
    accounts.document =
        QString(kUser).replace(QStringLiteral("<F7>75</F7>"), QStringLiteral("<F7>80</F7>"));
    accounts.onlineCount = 11;
    const int before = accounts.objects;
    EXPECT_TRUE(session.refresh().isNull());
    EXPECT_EQ(accounts.objects, before + 1);
    EXPECT_EQ(session.identity().credit, 80);
    EXPECT_EQ(session.userDocument(), *accounts.document);
    EXPECT_EQ(session.onlineCount(), 11);
    EXPECT_EQ(accounts.calls.mid(accounts.calls.size() - 2),
              QStringList({QStringLiteral("GetUserByUserName(alice,secret)"),
                           QStringLiteral("GetUserListOnline")}));
}

// The second goOffline makes no service call, so a single SetUserOffline with the id from PKID is
// recorded.
TEST(UserSession, goes_offline_once) {
    FakeAccounts accounts;
    accounts.offline = false; // the outcome is not consulted
    UserSession session(accounts.factory());
    ASSERT_TRUE(session.readIdentity(kUser));
    session.goOffline();
    session.goOffline();
    EXPECT_TRUE(session.offline());
    EXPECT_EQ(accounts.calls, QStringList{QStringLiteral("SetUserOffline(42)")});
}

} // namespace
