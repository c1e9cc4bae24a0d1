/*
 * Tests the widget-free parts of registration: checkRegistration, matchesEmailRule, newUserRecord
 * and finishRegistration. Each validation row starts from validForm(), makes one change to the
 * form or the fakes, and checks the first refusal's message, caption, field id and selectAll flag.
 * It also checks the exact server calls made, each on its own service object. The rows show the
 * order: the user name is checked locally and then looked up before the password. The password,
 * nick name and email are checked before the email lookup, and the recommender lookup comes last.
 */
#include "FakeAccountService.h"

#include "app/RegistrationCheck.h"
#include "res/resource.h"

#include <gtest/gtest.h>

namespace {

// A form that passes every check with the default fake answers, asking only the name and email
// questions.
RegistrationForm validForm() {
    RegistrationForm form;
    form.userName = QStringLiteral("newbie");
    form.password = QStringLiteral("secret1");
    form.confirmation = QStringLiteral("secret1");
    form.nickName = QStringLiteral("Newbie");
    form.email = QStringLiteral("newbie@example.org");
    return form;
}

// One validation row. change edits the form or the fakes before the check, and field is 0 when the
// server gives no answer.
struct ValidationCase {
    const char* name;
    std::function<void(RegistrationForm&, FakeAccounts&)> change;
    const char* message; ///< empty: the form passes
    const char* caption;
    int field;
    bool selectAll;
    QStringList calls;
};

class RegistrationTable : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(RegistrationTable, refuses_in_order_with_message_caption_and_field) {
    const ValidationCase& c = GetParam();
    RegistrationForm form = validForm();
    FakeAccounts accounts;
    c.change(form, accounts);

    const std::optional<FieldRefusal> refusal = checkRegistration(form, accounts.factory());

    if (QString::fromUtf8(c.message).isEmpty()) {
        EXPECT_FALSE(refusal.has_value()) << refusal->message.toStdString();
    } else {
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->message, QString::fromUtf8(c.message));
        EXPECT_EQ(refusal->caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(refusal->field, c.field);
        EXPECT_EQ(refusal->selectAll, c.selectAll);
    }
    EXPECT_EQ(accounts.calls, c.calls);
    EXPECT_EQ(accounts.objects, c.calls.size()); // a fresh service object for every question
}

// kW is the caption for refusals of what was typed and kT the caption when the server does not
// answer.
const char* const kW = "Warning";
const char* const kT = "Kestrix 2005";
const QStringList kNameAndEmail = {"IsUserExistsByName(newbie)",
                                   "IsUserExistsByEmail(newbie@example.org)"};

// Code 129 in the user name is refused while code 128 passes, so the limit lies between them; code
// 200 is likewise refused in the password.
const ValidationCase kSteps[] = {
    {"valid_form_asks_name_and_email", [](auto&, auto&) {}, "", "", 0, false, kNameAndEmail},
    {"blank_user_name",
     [](auto& f, auto&) { f.userName.clear(); },
     "User name can't be blank!",
     kW,
     IDC_REG_USERNAME,
     false,
     {}},
    {"user_name_with_code_129",
     [](auto& f, auto&) { f.userName = QString("ab") + QChar(0x81); },
     "English letters only!",
     kW,
     IDC_REG_USERNAME,
     true,
     {}},
    {"user_name_with_code_128_passes",
     [](auto& f, auto&) {
         // The password and confirmation also carry code 128, to show that it passes there too.
         f.userName = QString("ab") + QChar(0x80);
         f.password = f.confirmation = QString("pw") + QChar(0x80);
     },
     "",
     "",
     0,
     false,
     {QString("IsUserExistsByName(ab") + QChar(0x80) + ")",
      "IsUserExistsByEmail(newbie@example.org)"}},
    {"digits_blanks_punctuation_and_five_letters_pass",
     [](auto& f, auto&) { f.userName = QStringLiteral("a1 .!"); },
     "",
     "",
     0,
     false,
     {"IsUserExistsByName(a1 .!)", "IsUserExistsByEmail(newbie@example.org)"}},
    {"name_server_silent",
     [](auto&, auto& a) { a.names["newbie"] = std::nullopt; },
     "The server does'nt response,please try again later.",
     kT,
     0,
     false,
     {"IsUserExistsByName(newbie)"}},
    {"taken_name_reported_before_empty_password",
     [](auto& f, auto& a) {
         // The taken name is reported even though the password is blank, which shows the name
         // lookup runs before the password check.
         a.names["newbie"] = true;
         f.password.clear();
     },
     "The user name you supplied has already been registered. Please choose another!",
     kW,
     IDC_REG_USERNAME,
     true,
     {"IsUserExistsByName(newbie)"}},
    {"blank_password",
     [](auto& f, auto&) { f.password.clear(); },
     "Password can't be blank!",
     kW,
     IDC_REG_PASSWORD,
     false,
     {"IsUserExistsByName(newbie)"}},
    {"password_with_code_200",
     [](auto& f, auto&) { f.password = f.confirmation = QChar(200); },
     "English letters only!",
     kW,
     IDC_REG_PASSWORD,
     true,
     {"IsUserExistsByName(newbie)"}},
    {"confirmation_differs",
     [](auto& f, auto&) { f.confirmation = QStringLiteral("Secret1"); },
     "Your password and confirmation do not match",
     kW,
     IDC_REG_CONFIRM,
     true,
     {"IsUserExistsByName(newbie)"}},
    {"blank_nick_name",
     [](auto& f, auto&) { f.nickName.clear(); },
     "Nick name can't be blank!",
     kW,
     IDC_REG_NICKNAME,
     false,
     {"IsUserExistsByName(newbie)"}},
    {"sixteen_letter_nick_name_passes",
     [](auto& f, auto&) { f.nickName = QString(16, QChar('n')); }, "", "", 0, false, kNameAndEmail},
    {"blank_email",
     [](auto& f, auto&) { f.email.clear(); },
     "Email address can't be blank!",
     kW,
     IDC_REG_EMAIL,
     false,
     {"IsUserExistsByName(newbie)"}},
    {"invalid_email",
     [](auto& f, auto&) { f.email = QStringLiteral("a@b.C"); },
     "Email address invalid!",
     kW,
     IDC_REG_EMAIL,
     true,
     {"IsUserExistsByName(newbie)"}},
    {"email_server_silent", [](auto&, auto& a) { a.emailTaken = std::nullopt; },
     "The server does'nt response,please try again later.", kT, 0, false, kNameAndEmail},
    {"email_taken", [](auto&, auto& a) { a.emailTaken = true; },
     "The email you supplied has already been registered. Please choose another.", kW,
     IDC_REG_EMAIL, true, kNameAndEmail},
    {"unknown_recommender", [](auto& f, auto&) { f.recommender = QStringLiteral("nobody"); },
     "Recommender is not exist!", kW, IDC_REG_RECOMMENDER, true,
     kNameAndEmail + QStringList{"IsUserExistsByName(nobody)"}},
    {"recommender_server_silent",
     [](auto& f, auto& a) {
         f.recommender = QStringLiteral("demo");
         a.names["demo"] = std::nullopt;
     },
     "The server does'nt response,please try again later.", kT, 0, false,
     kNameAndEmail + QStringList{"IsUserExistsByName(demo)"}},
    {"known_recommender_passes",
     [](auto& f, auto& a) {
         f.recommender = QStringLiteral("demo");
         a.names["demo"] = true;
     },
     "", "", 0, false, kNameAndEmail + QStringList{"IsUserExistsByName(demo)"}},
};

INSTANTIATE_TEST_SUITE_P(Steps, RegistrationTable, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<ValidationCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(EmailRule, needs_text_at_sign_text_dot_and_a_lower_case_ending) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"a@b.c", true},          {"a@b.C", false},          {"@b.cn", false}, {"a@.cn", false},
        {"x.y@host", false},      {"mail a@b.cn now", true}, {"a@b.c1", true}, {"A@B.cn", true},
        {"name@host.COM", false}, {"a@bc.", false},
    };
    for (const auto& [text, passes] : cases)
        EXPECT_EQ(matchesEmailRule(QString::fromUtf8(text)), passes) << text;
}

// face is the image's 1-based position in the list as text: id 247 is position 21 and id 250 is
// position 24. Female gives sex 0, the optional texts are empty but not null, and the id is passed
// through, even an empty one.
TEST(NewUserRecord, sends_head_image_position_sex_and_empty_optional_texts) {
    RegistrationForm form = validForm();
    NewUserRecord record = newUserRecord(form, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    EXPECT_EQ(record.face, QStringLiteral("1"));
    EXPECT_EQ(record.sex, 1);
    EXPECT_FALSE(record.leader.isNull());
    EXPECT_TRUE(record.leader.isEmpty());
    EXPECT_FALSE(record.address.isNull());
    EXPECT_EQ(record.userGuid, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));

    form.male = false;
    form.headImageId = 247;
    record = newUserRecord(form, QString());
    EXPECT_EQ(record.face, QStringLiteral("21"));
    EXPECT_EQ(record.sex, 0);
    form.headImageId = 250;
    EXPECT_EQ(newUserRecord(form, QString()).face, QStringLiteral("24"));
}

// One outcome row: created is the account call's answer, save is what the save callback returns,
// and saves is how often the callback should run.
struct FinishCase {
    const char* name;
    std::optional<bool> created;
    SaveOutcome save;
    RegistrationEnd::Result result;
    const char* message;
    bool okEnabled;
    int saves;
};

class FinishTable : public ::testing::TestWithParam<FinishCase> {};

// The callback counts its runs, which shows the login is saved only when the account was created.
TEST_P(FinishTable, ends_the_dialog_after_the_account_call) {
    const FinishCase& c = GetParam();
    int saves = 0;
    const RegistrationEnd end = finishRegistration(c.created, [&] {
        ++saves;
        return c.save;
    });
    EXPECT_EQ(end.result, c.result);
    EXPECT_EQ(end.message, QString::fromUtf8(c.message));
    EXPECT_EQ(end.okEnabled, c.okEnabled);
    EXPECT_EQ(saves, c.saves);
}

using R = RegistrationEnd::Result;
// No answer keeps the dialog open with OK enabled, and a refusal rejects it. Creation with a
// successful save accepts it. Creation with a failed save keeps it open with OK disabled, and
// RegistryUnavailable shows no message.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FinishTable,
    ::testing::Values(FinishCase{"call_fails", std::nullopt, SaveOutcome::Saved, R::StayOpen,
                                 "If you have registered before,don't register again! If "
                                 "haven't,please try again later!",
                                 true, 0},
                      FinishCase{"refused", false, SaveOutcome::Saved, R::Rejected,
                                 "Register unsuccessfully, please try again later!", false, 0},
                      FinishCase{"created_and_saved", true, SaveOutcome::Saved, R::Accepted,
                                 "Register successfully, please login now!", false, 1},
                      FinishCase{"file_not_writable", true, SaveOutcome::FileNotWritable,
                                 R::StayOpen, "Failed to open file!", false, 1},
                      FinishCase{"registry_unavailable", true, SaveOutcome::RegistryUnavailable,
                                 R::StayOpen, "", false, 1}),
    [](const ::testing::TestParamInfo<FinishCase>& info) { return std::string(info.param.name); });

} // namespace
