/*
 * Decides what a Login click does. The attempt limit is checked first, then blank fields, then
 * either a local comparison (when both stored values exist) or the server. Only a wrong user name
 * or password raises the shared counter; blank fields and a silent server do not.
 */
#include "app/LoginCheck.h"

#include "app/AppTexts.h"

#include <utility>

namespace {

LoginStep message(const char* text, LoginField field = LoginField::None) {
    LoginStep step;
    step.message = QString::fromUtf8(text);
    step.field = field;
    return step;
}

} // namespace

int& loginAttemptCounter() {
    // A function-local static, so every dialog in the process shares one counter.
    static int attempts = 0;
    return attempts;
}

LoginCheck::LoginCheck(int& attempts, AccountServiceFactory services, CredentialStore& store)
    : m_attempts(attempts)
    , m_services(std::move(services))
    , m_store(store) {}

LoginStep LoginCheck::onLogin(const QString& userName, const QString& password,
                              const QString& storedUserName, const QString& storedPassword) {
    // With a limit of 3, the click after the third failure quits before any field is checked.
    if (m_attempts >= kMaxLoginAttempts) {
        LoginStep quit = message(apptext::kTooManyAttempts);
        quit.end = LoginStep::End::Quit;
        return quit;
    }
    if (userName.isEmpty())
        return message(apptext::kUserNameBlank, LoginField::UserName);
    if (password.isEmpty())
        return message(apptext::kUserPasswordBlank, LoginField::Password);
    // If either stored value is empty, the server decides, and a confirmed login is then saved.
    if (storedUserName.isEmpty() || storedPassword.isEmpty())
        return checkWithServer(userName, password);
    return compareStored(userName, password, storedUserName, storedPassword);
}

LoginStep LoginCheck::checkWithServer(const QString& userName, const QString& password) {
    const std::unique_ptr<AccountService> service = m_services();
    const std::optional<bool> exists = service->isUserExistsByName(userName);
    if (!exists)
        return message(apptext::kServerNoResponse);
    if (!*exists)
        return failedAttempt(apptext::kUserNameWrong, LoginField::UserName, true);
    if (!service->getUserByUserName(userName, password))
        return failedAttempt(apptext::kPasswordWrong, LoginField::Password, false);

    switch (m_store.save(userName, password)) {
    case SaveOutcome::Saved: {
        LoginStep accept;
        accept.end = LoginStep::End::Accept;
        return accept;
    }
    case SaveOutcome::FileNotWritable:
        return message(apptext::kFileOpenFailure);
    case SaveOutcome::RegistryUnavailable:
        // An unavailable registry falls through to a default LoginStep: stay open and show
        // nothing.
        break;
    }
    return {};
}

LoginStep LoginCheck::compareStored(const QString& userName, const QString& password,
                                    const QString& storedUserName, const QString& storedPassword) {
    if (userName != storedUserName)
        return failedAttempt(apptext::kUserNameWrong, LoginField::UserName, true);
    if (password != storedPassword)
        return failedAttempt(apptext::kPasswordWrong, LoginField::Password, false);
    LoginStep accept;
    accept.end = LoginStep::End::Accept;
    return accept;
}

LoginStep LoginCheck::failedAttempt(const char* text, LoginField field, bool fieldFirst) {
    ++m_attempts;
    LoginStep step = message(text, field);
    step.selectAll = true;
    step.fieldFirst = fieldFirst;
    return step;
}
