/*
 * Checks identifyUser against FakeAccountService. It asks whether the name exists, fetches the
 * user document, reads the PKID from it, and marks the user online with that id and the address
 * from the given callback. The table shows that the first failing step ends the sequence with its
 * own message and that no later service call is made. The calls are counted through
 * accounts.calls.
 */
#include "FakeAccountService.h"

#include "service/ResultDocument.h"
#include "session/UserIdentification.h"

#include <gtest/gtest.h>

namespace {

// exists left unset means the server gave no answer, and document left unset means the fetch
// failed. calls is the number of service calls expected before the sequence stops.
struct IdentifyCase {
    const char* name;
    std::optional<bool> exists;
    std::optional<QString> document;
    bool online;
    const char* message; ///< empty: identified
    int calls;
};

class IdentifyTable : public ::testing::TestWithParam<IdentifyCase> {};

const QString kDoc = QStringLiteral("<Users><User><PKID>42</PKID><UserName>demo</UserName>"
                                    "</User></Users>");

TEST_P(IdentifyTable, ends_at_the_first_failure_with_its_message) {
    const IdentifyCase& c = GetParam();
    FakeAccounts accounts;
    accounts.unknownName = c.exists;
    accounts.document = c.document;
    accounts.online = c.online;
    FakeAccountService service(accounts);

    const Identification result =
        identifyUser(service, QStringLiteral("demo"), QStringLiteral("demo2005"),
                     [] { return QStringLiteral("10.1.2.3"); });

    // ok is true exactly when the row expects no message.
    EXPECT_EQ(result.ok, QString::fromUtf8(c.message).isEmpty());
    EXPECT_EQ(result.message, QString::fromUtf8(c.message));
    EXPECT_EQ(accounts.calls.size(), c.calls);
}

// A document that does not parse and one that parses without a PKID give the same message. The
// online step is last, so its failure still shows three calls.
INSTANTIATE_TEST_SUITE_P(
    Startup, IdentifyTable,
    ::testing::Values(IdentifyCase{"server_silent", std::nullopt, kDoc, true,
                                   "The server does'nt response,please try again later.", 1},
                      IdentifyCase{"unknown_user", false, kDoc, true,
                                   "The user name you entered is not correct,please try again!", 1},
                      IdentifyCase{"document_call_fails", true, std::nullopt, true,
                                   "Network failure or wrong password,please try again later!", 2},
                      IdentifyCase{"malformed_document", true, QStringLiteral("<User><PKID>4"),
                                   true, "Failed loading the XML stream into the DOM.", 2},
                      IdentifyCase{"document_without_pkid", true, QStringLiteral("<User/>"), true,
                                   "Failed loading the XML stream into the DOM.", 2},
                      IdentifyCase{"set_online_fails", true, kDoc, false,
                                   "Network failure or wrong password,please try again later!", 3},
                      IdentifyCase{"identified", true, kDoc, true, "", 3}),
    [](const ::testing::TestParamInfo<IdentifyCase>& info) {
        return std::string(info.param.name);
    });

// The last recorded call carries the id read from PKID and the address returned by the callback.
TEST(UserIdentification, marks_the_user_online_with_his_id_and_local_address) {
    FakeAccounts accounts;
    accounts.unknownName = true;
    accounts.document = kDoc;
    FakeAccountService service(accounts);

    const Identification result =
        identifyUser(service, QStringLiteral("demo"), QStringLiteral("demo2005"),
                     [] { return QStringLiteral("10.1.2.3"); });

    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.userId, 42);
    EXPECT_EQ(result.userDocument, kDoc);
    EXPECT_EQ(accounts.calls.last(), QStringLiteral("SetUserOnline(42,10.1.2.3)"));
}

} // namespace
