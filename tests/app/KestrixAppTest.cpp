/*
 * Drives CKestrixApp start-up with a fake account service and a login prompt that answers fixed
 * credentials, checking how many service objects start-up builds and which messages it shows.
 */
#include "FakeAccountService.h"

#include "app/CKestrixApp.h"
#include "app/CModeless.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class KestrixAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_runtime.isValid());
        // Points the runtime directory at the test's own temporary directory.
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        m_app.setAccountServices(m_accounts.factory());
        m_app.setLoginPrompt([] {
            return std::optional<LoginCredentials>(
                LoginCredentials{QStringLiteral("demo"), QStringLiteral("demo2005")});
        });
    }

    // True when any visible top-level widget is a CModeless.
    static bool waitWindowShown() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<CModeless*>(widget) && widget->isVisible())
                return true;
        return false;
    }

    QTemporaryDir m_runtime;
    FakeAccounts m_accounts;
    CKestrixApp m_app;
};

TEST_F(KestrixAppTest, cancelled_login_ends_startup_without_server_call) {
    platform::MessageBoxRecorder boxes;
    m_app.setLoginPrompt([] { return std::optional<LoginCredentials>(); });
    EXPECT_FALSE(m_app.InitInstance());
    // objects counts the service objects made, so zero means the server was never reached.
    EXPECT_EQ(m_accounts.objects, 0);
    EXPECT_TRUE(boxes.requests().empty());
}

TEST_F(KestrixAppTest, wait_window_is_gone_before_the_startup_message) {
    m_accounts.unknownName = true;
    m_accounts.online = false;
    std::vector<platform::MessageBoxRequest> shown;
    // Starts true so only the handler, run while the message is up, can clear it.
    bool waitWindowDuringMessage = true;
    const platform::MessageBoxHandler previous =
        platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& request) {
            shown.push_back(request);
            // Checked inside the handler, the visibility is the one at the moment the message is
            // shown.
            waitWindowDuringMessage = waitWindowShown();
            return platform::MessageResult::Ok;
        });

    EXPECT_FALSE(m_app.InitInstance());
    platform::setMessageBoxHandler(previous);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().text,
              QStringLiteral("Network failure or wrong password,please try again later!"));
    EXPECT_EQ(shown.front().icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(shown.front().owner, nullptr);
    EXPECT_FALSE(waitWindowDuringMessage);
    EXPECT_EQ(m_accounts.objects, 1); // one service object for the whole identification
    // A failed identification leaves no main frame and no user document.
    EXPECT_EQ(m_app.mainFrame(), nullptr);
    EXPECT_TRUE(m_app.userDocument().isEmpty());
}

} // namespace
