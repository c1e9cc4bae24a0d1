#pragma once

#include "app/CredentialStore.h"
#include "session/AccountService.h"

#include <QString>

/// Failed login attempts so far in this process; never reset.
int& loginAttemptCounter();

/// Failed attempts after which the next click on "Login" ends the program.
inline constexpr int kMaxLoginAttempts = 3;

enum class LoginField { None, UserName, Password };

/// What the login dialog does after a click on "Login".
struct LoginStep {
    enum class End { Stay, Accept, Quit };
    End end = End::Stay;
    QString message; ///< empty: nothing is shown
    LoginField field = LoginField::None;
    bool selectAll = false;  ///< select the field's whole text
    bool fieldFirst = false; ///< select and focus the field before showing the message
};

/** @short The decisions of the login dialog's "Login" button.
 *
 * A complete stored login is compared locally; otherwise the server is asked and a
 * confirmed login is stored. Failed attempts count in the given counter.
 */
class LoginCheck {
public:
    LoginCheck(int& attempts, AccountServiceFactory services, CredentialStore& store);

    LoginStep onLogin(const QString& userName, const QString& password,
                      const QString& storedUserName, const QString& storedPassword);

private:
    LoginStep checkWithServer(const QString& userName, const QString& password);
    LoginStep compareStored(const QString& userName, const QString& password,
                            const QString& storedUserName, const QString& storedPassword);
    LoginStep failedAttempt(const char* message, LoginField field, bool fieldFirst);

    int& m_attempts;
    AccountServiceFactory m_services;
    CredentialStore& m_store;
};
