/*
 * Runs the program's start-up and holds its global application object. InitInstance works in a
 * fixed order: single-instance lock, resources, login prompt, wait window, user identification
 * with the account service, main window, then the update check. The login prompt, the account
 * service factory and the update prompt are replaceable hooks, and each has a default. instance()
 * returns the object created last, or null after it is destroyed.
 */
#include "app/CKestrixApp.h"

#include "app/CLoginDlg.h"
#include "app/CModeless.h"
#include "app/DialogMessage.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/RoutingTexts.h"
#include "extras/CUpdateChecker.h"
#include "extras/CUpdateDlg.h"
#include "platform/BuildConfig.h"
#include "platform/LocalAddress.h"
#include "platform/OpenUrl.h"
#include "platform/SingleInstance.h"
#include "res/ImagePaths.h"
#include "session/LumoraAccountService.h"
#include "session/UserIdentification.h"

#include <QCoreApplication>

namespace {

// Set by the constructor, cleared by the destructor and returned by instance().
CKestrixApp* g_application = nullptr;

// The service's web folder, which holds the version file.
constexpr char kWebFolderPath[] = "/Lumora/Web/";

// The default login prompt. Any result other than Accepted, such as Cancel, yields nullopt.
std::optional<LoginCredentials> showLoginDialog() {
    CLoginDlg dialog;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return LoginCredentials{dialog.userName(), dialog.password()};
}

} // namespace

CKestrixApp::CKestrixApp()
    : m_loginPrompt(&showLoginDialog)
    , m_services(lumoraAccountServiceFactory()) {
    g_application = this;
}

CKestrixApp::~CKestrixApp() {
    // The QPointer does not own the window, so it is deleted here. A null pointer makes this a
    // no-op.
    delete m_mainFrame.data();
    g_application = nullptr;
}

CKestrixApp* CKestrixApp::instance() {
    return g_application;
}

void CKestrixApp::setLoginPrompt(LoginPrompt prompt) {
    m_loginPrompt = std::move(prompt);
}

void CKestrixApp::setAccountServices(AccountServiceFactory services) {
    m_services = std::move(services);
}

void CKestrixApp::setUpdatePrompt(UpdatePrompt prompt) {
    m_updatePrompt = std::move(prompt);
}

bool CKestrixApp::InitInstance() {
    // A second copy ends silently; the running one is not brought forward.
    auto lock = std::make_unique<platform::SingleInstanceLock>();
    if (lock->acquire() != platform::InstanceLockResult::Acquired)
        return false;
    m_instanceLock = std::move(lock);
    images::initResources();

    const std::optional<LoginCredentials> login = m_loginPrompt();
    if (!login)
        return false;

    QPointer<CModeless> waitWindow = new CModeless(nullptr);
    waitWindow->showNow();

    Identification identity;
    {
        // The service object lives only for the identification call and is gone before the main
        // frame is built.
        const std::unique_ptr<AccountService> service = m_services();
        identity =
            identifyUser(*service, login->userName, login->password, &platform::localIpv4Address);
    }
    if (!identity.ok) {
        delete waitWindow.data();
        showStartupMessage(identity.message);
        return false;
    }
    m_userDocument = identity.userDocument;

    m_mainFrame = new CMainFrame(m_userDocument, nullptr, nullptr, m_services);
    delete waitWindow.data();
    // On a failed creation the window is deleted, the QPointer becomes null and mainFrame()
    // returns null.
    if (!m_mainFrame->created()) {
        delete m_mainFrame.data();
        return false;
    }
    m_mainFrame->showMaximized();
    // Handles pending paint and layout events, but not input, so the maximised window is drawn
    // before the update check runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_mainFrame->repaint();
    runUpdateCheck();
    return true;
}

void CKestrixApp::runUpdateCheck() {
    CUpdateChecker checker;
    // No dialog appears when the check fails or finds nothing newer.
    if (!checker.CheckForUpdate(platform::serviceAddress(QString::fromLatin1(kWebFolderPath))))
        return;
    // The test hook decides when it is set; otherwise the modal update dialog does, and Accepted
    // means download.
    const bool download =
        m_updatePrompt
            ? m_updatePrompt(checker.currentVersion(), checker.latestVersion())
            : CUpdateDlg(m_mainFrame, checker.currentVersion(), checker.latestVersion()).exec() ==
                  QDialog::Accepted;
    if (download)
        platform::openUrl(
            platform::serviceAddress(QString::fromLatin1(routingtext::kDownloadPath)));
}
