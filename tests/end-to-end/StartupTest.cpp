/*
 * Runs the application's whole startup against a real server process started for each test, with
 * the login prompt, account services and message boxes replaced by scripted ones. SetUp gives
 * every test its own config, data and runtime directories and points the service URL at the fresh
 * server. As a result, stored logins and the single-instance lock never carry over from one test
 * to the next. Each case builds a CKestrixApp and installs a login prompt, and sometimes an
 * account-service factory, before calling InitInstance. It then checks the main frame, the
 * recorded boxes and the stored credentials.
 */
#include "LumoraServerProcess.h"

#include "app/AppTexts.h"
#include "app/CKestrixApp.h"
#include "app/CLoginDlg.h"
#include "app/CRegisterDlg.h"
#include "app/MachineCredentialStore.h"
#include "app/frame/CMainFrame.h"
#include "platform/MessageBox.h"
#include "platform/SingleInstance.h"
#include "res/resource.h"
#include "session/LumoraAccountService.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kDemo = QStringLiteral("demo");
const QString kDemoPassword = QStringLiteral("demo2005");

/** Types into the login dialog and clicks "Login"; the credentials when it ended with OK. */
std::optional<LoginCredentials> loginThroughDialog(const QString& userName,
                                                   const QString& password) {
    // The name is set directly, while the password is typed key by key. The result is read only
    // after the click, so nullopt means the Login click did not leave the dialog accepted.
    CLoginDlg dialog;
    auto* nameEdit = dialog.findChild<QLineEdit*>(QString::number(IDC_LOGIN_USERNAME));
    auto* passwordEdit = dialog.findChild<QLineEdit*>(QString::number(IDC_LOGIN_PASSWORD));
    nameEdit->setText(userName);
    QTest::keyClicks(passwordEdit, password);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QString::number(IDC_LOGIN_LOGIN)),
                      Qt::LeftButton);
    if (dialog.result() != QDialog::Accepted)
        return std::nullopt;
    return LoginCredentials{dialog.userName(), dialog.password()};
}

/** The account calls of the real server, with the server stopped before SetUserOnline. */
class ServerGoneBeforeOnline : public LumoraAccountService {
public:
    // Holds a reference, so the server process must outlive this service; the fixture owns the
    // server.
    explicit ServerGoneBeforeOnline(LumoraServerProcess& server)
        : m_server(server) {}
    // Stops the server first. The earlier sign-in calls therefore succeed against the live server,
    // and only this call and anything after it meet a stopped one.
    bool setUserOnline(int userId, const QString& ipAddress) override {
        m_server.stop();
        return LumoraAccountService::setUserOnline(userId, ipAddress);
    }

private:
    LumoraServerProcess& m_server;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        // Owner-only permissions keep each directory usable as a runtime directory. Every setting,
        // stored login and lock the app writes lands under the temporary home.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = m_home.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(QDir().mkpath(path));
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
            qputenv(name, path.toUtf8());
        }
        // The service URL is exported only after the server starts, since its address comes from
        // the running process.
        ASSERT_TRUE(m_server.start());
        qputenv("KESTRIX_SERVICE_URL", m_server.url().toUtf8());
    }

    QTemporaryDir m_home;
    LumoraServerProcess m_server;
    platform::MessageBoxRecorder m_boxes;
};

TEST_F(StartupTest, demo_login_through_the_dialog_reaches_the_shown_main_frame) {
    CKestrixApp app;
    app.setLoginPrompt([] { return loginThroughDialog(kDemo, kDemoPassword); });

    // On failure the recorded box texts are printed, which shows why startup stopped.
    ASSERT_TRUE(app.InitInstance()) << m_boxes.texts().join('\n').toStdString();
    ASSERT_NE(app.mainFrame(), nullptr);
    EXPECT_TRUE(app.mainFrame()->isVisible());
    EXPECT_TRUE(app.mainFrame()->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(app.mainFrame()->identity().userName, kDemo);
    EXPECT_TRUE(app.userDocument().contains(QStringLiteral("PKID")));
    // The good path shows no box at all, not even an informational one.
    EXPECT_TRUE(m_boxes.requests().empty());

    // The confirmed login was stored for the next start.
    const StoredLogin stored = MachineCredentialStore().load(nullptr);
    // Loading through a new store shows the credentials were written out, not just kept in the
    // app.
    EXPECT_EQ(stored.outcome, StoredLoginOutcome::ReadFromRegistry);
    EXPECT_EQ(stored.userName, kDemo);
    EXPECT_EQ(stored.password, kDemoPassword);
    // Closing the shown frame keeps a visible window from outliving the test.
    app.mainFrame()->close();
}

TEST_F(StartupTest, unknown_user_entered_without_checks_ends_startup_with_message) {
    CKestrixApp app;
    // The prompt returns credentials directly and skips the dialog and any checks it makes, so
    // only the server can reject the unknown name.
    app.setLoginPrompt([] {
        return std::optional<LoginCredentials>(
            LoginCredentials{QStringLiteral("nobody-here"), kDemoPassword});
    });

    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(m_boxes.requests().size(), 1u);
    const platform::MessageBoxRequest& box = m_boxes.requests().front();
    EXPECT_EQ(box.text,
              QStringLiteral("The user name you entered is not correct,please try again!"));
    EXPECT_EQ(box.caption, QStringLiteral("Kestrix 2005"));
    EXPECT_EQ(box.icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(app.mainFrame(), nullptr);
}

TEST_F(StartupTest, failing_set_user_online_ends_startup_with_message) {
    CKestrixApp app;
    app.setLoginPrompt([] {
        return std::optional<LoginCredentials>(LoginCredentials{kDemo, kDemoPassword});
    });
    // The app calls this factory when it needs account services. The lambda captures this so the
    // service can stop the fixture's server.
    app.setAccountServices([this] { return std::make_unique<ServerGoneBeforeOnline>(m_server); });

    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(m_boxes.texts(),
              QStringList({"Network failure or wrong password,please try again later!"}));
    EXPECT_EQ(m_boxes.requests().front().icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(app.mainFrame(), nullptr);
}

TEST_F(StartupTest, second_start_ends_silently_without_login) {
    // Holding the lock here makes the app see itself as a second instance. It must give up before
    // it asks for a login or shows any box.
    platform::SingleInstanceLock running;
    ASSERT_EQ(running.acquire(), platform::InstanceLockResult::Acquired);

    CKestrixApp app;
    bool asked = false;
    app.setLoginPrompt([&] {
        asked = true;
        return std::optional<LoginCredentials>();
    });
    EXPECT_FALSE(app.InitInstance());
    EXPECT_FALSE(asked);
    EXPECT_TRUE(m_boxes.requests().empty());
}

TEST_F(StartupTest, registered_account_logs_in_and_starts) {
    MachineCredentialStore store;
    {
        // Registration goes through the real service factory and the same machine store that the
        // later login reads. The inner scope destroys the dialog before startup begins.
        CRegisterDlg dialog(lumoraAccountServiceFactory(), store);
        const auto type = [&](int id, const QString& text) {
            QTest::keyClicks(dialog.findChild<QLineEdit*>(QString::number(id)), text);
        };
        type(IDC_REG_USERNAME, QStringLiteral("fresh01"));
        type(IDC_REG_PASSWORD, QStringLiteral("fresh-pw"));
        type(IDC_REG_CONFIRM, QStringLiteral("fresh-pw"));
        type(IDC_REG_NICKNAME, QStringLiteral("Fresh"));
        type(IDC_REG_EMAIL, QStringLiteral("fresh01@example.org"));
        // The existing demo user serves as the recommender.
        type(IDC_REG_RECOMMENDER, kDemo);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << m_boxes.texts().join('\n').toStdString();
        EXPECT_EQ(m_boxes.texts(), QStringList({"Register successfully, please login now!"}));
    }

    // The stored login fills the dialog and is compared locally.
    CKestrixApp app;
    app.setLoginPrompt([] { return loginThroughDialog(QStringLiteral("fresh01"), "fresh-pw"); });
    ASSERT_TRUE(app.InitInstance()) << m_boxes.texts().join('\n').toStdString();
    EXPECT_EQ(app.mainFrame()->identity().userName, QStringLiteral("fresh01"));
    app.mainFrame()->close();

    // A new dialog after the successful start is expected to come up with the stored name filled
    // in and registration disabled.
    CLoginDlg again;
    EXPECT_EQ(again.findChild<QLineEdit*>(QString::number(IDC_LOGIN_USERNAME))->text(),
              QStringLiteral("fresh01"));
    EXPECT_FALSE(again.findChild<QPushButton*>(QString::number(IDC_LOGIN_REGISTER))->isEnabled());
}

} // namespace
