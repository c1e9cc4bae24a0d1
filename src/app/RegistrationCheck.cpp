/*
 * Checks a registration form and turns the service's answers into what the dialog should show.
 * checkRegistration runs the local and server checks in a fixed order and stops at the first
 * refusal, asking the AccountServiceFactory for a new service object for each question. When no
 * refusal comes back, newUserRecord builds the record that is sent. finishRegistration then maps
 * the creation answer and the save of the login to how the dialog ends.
 */
#include "app/RegistrationCheck.h"

#include "app/AppTexts.h"
#include "platform/MessageBox.h"
#include "res/resource.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Codes up to and including 128 pass the check: 'a' (97) and code 128 pass, 'é' (233) is refused.
constexpr char16_t kHighestLetterCode = 128;

// Content refusals select the field's text so typing replaces it. Blank-field refusals pass false
// because there is nothing to select.
FieldRefusal warning(const char* message, int field, bool selectAll) {
    return {QString::fromUtf8(message), QString::fromUtf8(apptext::kWarningCaption), field,
            selectAll};
}

// Field 0 moves the focus to no control, and the caption is the program title rather than the
// warning caption.
FieldRefusal serverSilent() {
    return {QString::fromUtf8(apptext::kServerNoResponse), QString::fromUtf8(platform::kAppTitle),
            0, false};
}

std::optional<bool> askName(const AccountServiceFactory& services, const QString& userName) {
    return services()->isUserExistsByName(userName);
}

} // namespace

bool hasCharacterAbove128(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() > kHighestLetterCode; });
}

bool matchesEmailRule(const QString& text) {
    static const QRegularExpression rule(QStringLiteral(".+@.+\\.[a-z]+"));
    return rule.match(text).hasMatch();
}

// The position is zero-based, so the first icon in kHeadImageIds gives "1". An id that is not in
// the table also falls back to position 0 and gives "1".
QString faceOf(int headImageId) {
    const auto found = std::find(kHeadImageIds.begin(), kHeadImageIds.end(), headImageId);
    const auto position = found == kHeadImageIds.end() ? 0 : found - kHeadImageIds.begin();
    return QString::number(position + 1);
}

std::optional<FieldRefusal> checkRegistration(const RegistrationForm& form,
                                              const AccountServiceFactory& services) {
    if (form.userName.isEmpty())
        return warning(apptext::kUserNameBlank, IDC_REG_USERNAME, false);
    if (hasCharacterAbove128(form.userName))
        return warning(apptext::kRegEnglishOnly, IDC_REG_USERNAME, true);
    // The name is asked about before the password is looked at. A taken name is refused even when
    // the password fields are empty.
    const std::optional<bool> nameTaken = askName(services, form.userName);
    if (!nameTaken)
        return serverSilent();
    if (*nameTaken)
        return warning(apptext::kRegNameTaken, IDC_REG_USERNAME, true);

    if (form.password.isEmpty())
        return warning(apptext::kRegPasswordBlank, IDC_REG_PASSWORD, false);
    if (hasCharacterAbove128(form.password))
        return warning(apptext::kRegEnglishOnly, IDC_REG_PASSWORD, true);
    if (form.password != form.confirmation)
        return warning(apptext::kRegPasswordMismatch, IDC_REG_CONFIRM, true);
    if (form.nickName.isEmpty())
        return warning(apptext::kRegNickNameBlank, IDC_REG_NICKNAME, false);
    if (form.email.isEmpty())
        return warning(apptext::kRegEmailBlank, IDC_REG_EMAIL, false);
    if (!matchesEmailRule(form.email))
        return warning(apptext::kRegEmailInvalid, IDC_REG_EMAIL, true);

    // The email is only sent once it has passed the pattern, so a badly formed address never
    // reaches the server.
    const std::optional<bool> emailTaken = services()->isUserExistsByEmail(form.email);
    if (!emailTaken)
        return serverSilent();
    if (*emailTaken)
        return warning(apptext::kRegEmailTaken, IDC_REG_EMAIL, true);

    // The recommender is optional. When one is given, it must name an existing user, and a "no"
    // answer refuses the form.
    if (!form.recommender.isEmpty()) {
        const std::optional<bool> known = askName(services, form.recommender);
        if (!known)
            return serverSilent();
        if (!*known)
            return warning(apptext::kRegRecommenderUnknown, IDC_REG_RECOMMENDER, true);
    }
    return std::nullopt;
}

NewUserRecord newUserRecord(const RegistrationForm& form, const QString& machineId) {
    // Service strings are never null: an empty box reaches the server as an empty element.
    const auto text = [](const QString& value) { return value.isNull() ? QString("") : value; };
    NewUserRecord record;
    record.userName = text(form.userName);
    record.password = text(form.password);
    record.nickName = text(form.nickName);
    // A male form gives 1 and any other gives 0.
    record.sex = form.male ? 1 : 0;
    record.email = text(form.email);
    record.face = faceOf(form.headImageId);
    record.name = text(form.trueName);
    record.address = text(form.address);
    record.phone = text(form.phone);
    record.leader = text(form.recommender);
    record.userGuid = text(machineId);
    return record;
}

RegistrationEnd finishRegistration(std::optional<bool> created,
                                   const std::function<SaveOutcome()>& save) {
    using Result = RegistrationEnd::Result;
    // A call that got no answer keeps the dialog open with OK enabled, so the user can send again.
    if (!created)
        return {Result::StayOpen, QString::fromUtf8(apptext::kRegCreateFailed), true};
    if (!*created)
        return {Result::Rejected, QString::fromUtf8(apptext::kRegUnsuccessful), false};
    // Only a created account reaches the save. A login that cannot be stored keeps the dialog open
    // even though the account already exists.
    switch (save()) {
    case SaveOutcome::Saved:
        return {Result::Accepted, QString::fromUtf8(apptext::kRegSuccess), false};
    case SaveOutcome::FileNotWritable:
        return {Result::StayOpen, QString::fromUtf8(apptext::kRegFileFailed), false};
    case SaveOutcome::RegistryUnavailable:
        break;
    }
    // A registry failure ends with an empty message, so nothing is shown here.
    return {Result::StayOpen, QString(), false};
}
