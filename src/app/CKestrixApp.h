#pragma once

#include "app/frame/CMainFrame.h"
#include "session/AccountService.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class SingleInstanceLock;
}

/// The user name and password that the login dialog ended with.
struct LoginCredentials {
    QString userName;
    QString password;
};

/** @short The application object: start-up, the user document and the main window.
 *
 * One instance per process, created by main() after the Qt application object. Start-up
 * (InitInstance) takes the single-instance lock, asks for the login, identifies the user
 * with the server, marks him online, shows the main window maximised and offers a newer
 * version when the server names one.
 */
class CKestrixApp {
public:
    /// Shows the login dialog; nothing when it did not end with OK.
    using LoginPrompt = std::function<std::optional<LoginCredentials>()>;
    /// Offers a newer version (the program's and the server's version texts); true for
    /// "download it".
    using UpdatePrompt = std::function<bool(const QString& current, const QString& latest)>;

    CKestrixApp();
    ~CKestrixApp();
    CKestrixApp(const CKestrixApp&) = delete;
    CKestrixApp& operator=(const CKestrixApp&) = delete;

    /// The application object of this process; null before it exists and after it is gone.
    static CKestrixApp* instance();

    /// Replaces the login dialog (tests and measurements answer it in place).
    void setLoginPrompt(LoginPrompt prompt);
    /// Replaces the service objects of start-up.
    void setAccountServices(AccountServiceFactory services);
    /// Replaces the update dialog (tests answer it in place).
    void setUpdatePrompt(UpdatePrompt prompt);

    /// True when the main window is up and the message loop shall run; false ends the program.
    bool InitInstance();

    /// The text GetUserByUserName returned at login; empty before.
    const QString& userDocument() const { return m_userDocument; }
    /// The main window once start-up created it.
    CMainFrame* mainFrame() const { return m_mainFrame; }

private:
    void runUpdateCheck();

    QString m_userDocument;
    std::unique_ptr<platform::SingleInstanceLock> m_instanceLock;
    QPointer<CMainFrame> m_mainFrame;
    LoginPrompt m_loginPrompt;
    UpdatePrompt m_updatePrompt;
    AccountServiceFactory m_services;
};
