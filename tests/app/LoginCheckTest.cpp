/*
 * Tests LoginCheck::onLogin, the decision made on each login click, with a table of single clicks
 * and a few click sequences. Each case sets up FakeAccounts and FakeCredentialStore from its
 * inputs and hands the check a zeroed attempts counter that it shares. The test then compares the
 * returned LoginStep with the counter, the recorded server calls and the saves. Blank fields are
 * refused before any server call. A stored name with its password is compared locally. Otherwise
 * one service object asks IsUserExistsByName, then GetUserByUserName, and the login is saved only
 * after both succeed.
 */
#include "FakeCredentialStore.h"

#include "app/LoginCheck.h"

#include <gtest/gtest.h>

namespace {

using End = LoginStep::End;

// One table row: the fields down to saveOutcome set up the fakes and the typed and stored values,
// and the fields after Expected are compared with the outcome of a single click.
struct LoginCase {
    const char* name;
    QString userName;
    QString password;
    QString storedUserName;
    QString storedPassword;
    std::optional<bool> userExists; ///< the server's answer for the typed name
    // What GetUserByUserName answers; nullopt gives the password refusal after both calls, as the
    // server_wrong_password row shows.
    std::optional<QString> document;
    // What the store reports for a save: FileNotWritable gives "File open failure!",
    // RegistryUnavailable stays with an empty message, and both still count one save.
    SaveOutcome saveOutcome;
    // Expected
    End end;
    const char* message;
    LoginField field;
    // Counter after one click starting from zero; only name or password refusals raise it, never
    // blank fields or a silent server.
    int attemptsAfter;
    int serverCalls;
    int saves;
};

const QString kDoc = QStringLiteral("<User><PKID>7</PKID></User>");

class LoginCheckTable : public ::testing::TestWithParam<LoginCase> {};

TEST_P(LoginCheckTable, decides_message_counter_and_end) {
    const LoginCase& c = GetParam();
    FakeAccounts accounts;
    accounts.unknownName = c.userExists;
    accounts.document = c.document;
    FakeCredentialStore store;
    store.saveOutcome = c.saveOutcome;
    // The check keeps this caller-owned counter up to date, which is why it is read back after the
    // click.
    int attempts = 0;

    LoginCheck check(attempts, accounts.factory(), store);
    const LoginStep step =
        check.onLogin(c.userName, c.password, c.storedUserName, c.storedPassword);

    EXPECT_EQ(step.end, c.end);
    EXPECT_EQ(step.message, QString::fromUtf8(c.message));
    EXPECT_EQ(step.field, c.field);
    EXPECT_EQ(attempts, c.attemptsAfter);
    // On failure the joined call list is printed, so the order of the server calls can be seen.
    EXPECT_EQ(accounts.calls.size(), c.serverCalls) << accounts.calls.join(' ').toStdString();
    EXPECT_EQ(store.saves.size(), c.saves);
}

// A null QString, used both for a blank typed field and for an absent stored name or password.
const QString kNone;
const QString kDemo = QStringLiteral("demo");
const QString kPw = QStringLiteral("demo2005");

// The name generator turns each row's name into the test name, so it must be unique and a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Attempts, LoginCheckTable,
    ::testing::Values(
        LoginCase{"blank_name", kNone, kPw, kNone, kNone, true, kDoc, SaveOutcome::Saved, End::Stay,
                  "User name can't be blank!", LoginField::UserName, 0, 0, 0},
        LoginCase{"blank_password", kDemo, kNone, kNone, kNone, true, kDoc, SaveOutcome::Saved,
                  End::Stay, "User password can't be blank!", LoginField::Password, 0, 0, 0},
        LoginCase{"server_silent", kDemo, kPw, kNone, kNone, std::nullopt, kDoc, SaveOutcome::Saved,
                  End::Stay, "The server does'nt response,please try again later.",
                  LoginField::None, 0, 1, 0},
        LoginCase{"server_unknown_name", kDemo, kPw, kNone, kNone, false, kDoc, SaveOutcome::Saved,
                  End::Stay, "The user name is not correct,please enter again!",
                  LoginField::UserName, 1, 1, 0},
        LoginCase{"server_wrong_password", kDemo, kPw, kNone, kNone, true, std::nullopt,
                  SaveOutcome::Saved, End::Stay, "The password is not correct,please enter again!",
                  LoginField::Password, 1, 2, 0},
        LoginCase{"server_confirms_and_stores", kDemo, kPw, kNone, kNone, true, kDoc,
                  SaveOutcome::Saved, End::Accept, "", LoginField::None, 0, 2, 1},
        LoginCase{"file_not_writable", kDemo, kPw, kNone, kNone, true, kDoc,
                  SaveOutcome::FileNotWritable, End::Stay, "File open failure!", LoginField::None,
                  0, 2, 1},
        LoginCase{"registry_unavailable_stays_silently", kDemo, kPw, kNone, kNone, true, kDoc,
                  SaveOutcome::RegistryUnavailable, End::Stay, "", LoginField::None, 0, 2, 1},
        LoginCase{"stored_login_matches_locally", kDemo, kPw, kDemo, kPw, true, kDoc,
                  SaveOutcome::Saved, End::Accept, "", LoginField::None, 0, 0, 0},
        LoginCase{"stored_login_refuses_other_user_locally", QStringLiteral("expert1"), kPw, kDemo,
                  kPw, true, kDoc, SaveOutcome::Saved, End::Stay,
                  "The user name is not correct,please enter again!", LoginField::UserName, 1, 0,
                  0},
        LoginCase{"stored_login_compares_case_sensitively", QStringLiteral("Demo"), kPw, kDemo, kPw,
                  true, kDoc, SaveOutcome::Saved, End::Stay,
                  "The user name is not correct,please enter again!", LoginField::UserName, 1, 0,
                  0},
        LoginCase{"stored_login_wrong_password", kDemo, QStringLiteral("nope"), kDemo, kPw, true,
                  kDoc, SaveOutcome::Saved, End::Stay,
                  "The password is not correct,please enter again!", LoginField::Password, 1, 0, 0},
        LoginCase{"stored_name_without_password_asks_server", kDemo, kPw, kDemo, kNone, true, kDoc,
                  SaveOutcome::Saved, End::Accept, "", LoginField::None, 0, 2, 1}),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

// The first click refuses "x" against the stored name "demo", and the second refuses the password
// "x". A name refusal marks its field before the message, a password refusal marks it after, and
// both select the field's text.
TEST(LoginCheck, marks_the_user_name_before_its_message_and_the_password_after) {
    FakeAccounts accounts;
    FakeCredentialStore store;
    int attempts = 0;
    LoginCheck check(attempts, accounts.factory(), store);

    const LoginStep name = check.onLogin(QStringLiteral("x"), kPw, kDemo, kPw);
    EXPECT_TRUE(name.fieldFirst);
    EXPECT_TRUE(name.selectAll);
    const LoginStep password = check.onLogin(kDemo, QStringLiteral("x"), kDemo, kPw);
    EXPECT_FALSE(password.fieldFirst);
    EXPECT_TRUE(password.selectAll);
}

// The unknown name is refused kMaxLoginAttempts times, which raises the counter to 3. The calls
// are cleared so the fourth click can be shown to return Quit before any server call.
TEST(LoginCheck, fourth_click_after_three_failures_quits_without_server_call) {
    FakeAccounts accounts;
    accounts.unknownName = false;
    FakeCredentialStore store;
    int attempts = 0;
    LoginCheck check(attempts, accounts.factory(), store);

    for (int i = 0; i < kMaxLoginAttempts; ++i)
        EXPECT_EQ(check.onLogin(kDemo, kPw, kNone, kNone).end, End::Stay);
    EXPECT_EQ(attempts, 3);
    accounts.calls.clear();

    const LoginStep quit = check.onLogin(kDemo, kPw, kNone, kNone);
    EXPECT_EQ(quit.end, End::Quit);
    EXPECT_EQ(quit.message, QString::fromUtf8("You have try three times, quit programme now!"));
    EXPECT_TRUE(accounts.calls.isEmpty());
}

// Fifteen clicks, each with a blank name, a blank password or a silent server, leave the counter
// at 0. So the next click still does not quit.
TEST(LoginCheck, blank_fields_and_server_failures_do_not_count) {
    FakeAccounts accounts;
    accounts.unknownName = std::nullopt;
    FakeCredentialStore store;
    int attempts = 0;
    LoginCheck check(attempts, accounts.factory(), store);

    for (int i = 0; i < 5; ++i) {
        check.onLogin(kNone, kPw, kNone, kNone);
        check.onLogin(kDemo, kNone, kNone, kNone);
        check.onLogin(kDemo, kPw, kNone, kNone);
    }
    EXPECT_EQ(attempts, 0);
    EXPECT_NE(check.onLogin(kDemo, kPw, kNone, kNone).end, End::Quit);
}

// Both server questions go to the single object made by the factory, and the confirmed login is
// saved as "name/password".
TEST(LoginCheck, server_check_uses_one_service_object_for_both_calls) {
    FakeAccounts accounts;
    accounts.unknownName = true;
    FakeCredentialStore store;
    int attempts = 0;
    LoginCheck check(attempts, accounts.factory(), store);

    check.onLogin(kDemo, kPw, kNone, kNone);
    EXPECT_EQ(accounts.objects, 1);
    EXPECT_EQ(accounts.calls,
              QStringList({"IsUserExistsByName(demo)", "GetUserByUserName(demo,demo2005)"}));
    EXPECT_EQ(store.saves, QStringList({"demo/demo2005"}));
}

} // namespace
