/*
 * Drives CLoginDlg through its real widgets with QTest, finding each control by an object name
 * that is its resource id in decimal. The fixture builds the dialog lazily, so a test can fill
 * FakeCredentialStore with a stored login before the dialog first reads it. MessageBoxRecorder
 * records each message box request, with its text, caption, icon and owner. The tests cover Enter
 * and Escape, the stored login that fills the name and disables Register, the quit after three
 * refusals, a server-confirmed login, and reloading a login saved during registration.
 */
#include "FakeCredentialStore.h"

#include "app/CLoginDlg.h"
#include "app/CRegisterDlg.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "res/resource.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a QString from a UTF-8 literal for comparison with dialog and box texts.
QString text(const char* value) {
    return QString::fromUtf8(value);
}

class LoginDialogTest : public ::testing::Test {
protected:
    // Loads the image resources before any dialog is built.
    void SetUp() override { images::initResources(); }

    // Built on first use, not in SetUp, so storeDemoLogin and the fake answers set beforehand are
    // what the dialog starts with.
    CLoginDlg& dialog() {
        if (!m_dialog)
            m_dialog = std::make_unique<CLoginDlg>(m_attempts, m_accounts.factory(), m_store);
        return *m_dialog;
    }
    // A null result here means no child has that id as its object name; the callers dereference it
    // directly.
    QLineEdit* edit(int id) { return dialog().findChild<QLineEdit*>(QString::number(id)); }
    QPushButton* button(int id) { return dialog().findChild<QPushButton*>(QString::number(id)); }
    // Both fields are cleared first, so a repeated call replaces the text instead of appending to
    // it.
    void type(const QString& userName, const QString& password) {
        edit(IDC_LOGIN_USERNAME)->clear();
        edit(IDC_LOGIN_PASSWORD)->clear();
        QTest::keyClicks(edit(IDC_LOGIN_USERNAME), userName);
        QTest::keyClicks(edit(IDC_LOGIN_PASSWORD), password);
    }
    // Must run before the dialog is first built, as every test that uses it does; the stored pair
    // is "demo" with "demo2005".
    void storeDemoLogin() {
        m_store.stored.outcome = StoredLoginOutcome::ReadFromRegistry;
        m_store.stored.userName = QStringLiteral("demo");
        m_store.stored.password = QStringLiteral("demo2005");
    }

    platform::MessageBoxRecorder m_boxes;
    FakeAccounts m_accounts;
    FakeCredentialStore m_store;
    int m_attempts = 0;
    // Declared last, so it is destroyed first, before the counter, fakes and recorder it was
    // given.
    std::unique_ptr<CLoginDlg> m_dialog;
};

// None of the three buttons is a default, and the tests below show that Enter in a field accepts
// without running the login check.
TEST_F(LoginDialogTest, has_the_controls_and_no_default_button) {
    EXPECT_EQ(dialog().windowTitle(), text("User Register"));
    for (int id : {IDC_LOGIN_LOGIN, IDC_LOGIN_REGISTER, IDCANCEL}) {
        ASSERT_NE(button(id), nullptr) << id;
        EXPECT_FALSE(button(id)->isDefault()) << id;
        EXPECT_FALSE(button(id)->autoDefault()) << id;
    }
    EXPECT_EQ(edit(IDC_LOGIN_PASSWORD)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(button(IDC_LOGIN_REGISTER)->isEnabled());
}

// Even with a stored login that would refuse "someone", Enter accepts the typed pair as it is.
// There are no server calls, saves, boxes or counter changes.
TEST_F(LoginDialogTest, enter_in_a_field_accepts_without_checks) {
    storeDemoLogin();
    type(QStringLiteral("someone"), QStringLiteral("anything"));
    QTest::keyClick(edit(IDC_LOGIN_PASSWORD), Qt::Key_Return);

    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    EXPECT_EQ(dialog().userName(), QStringLiteral("someone"));
    EXPECT_EQ(dialog().password(), QStringLiteral("anything"));
    EXPECT_TRUE(m_accounts.calls.isEmpty());
    EXPECT_TRUE(m_store.saves.isEmpty());
    EXPECT_TRUE(m_boxes.requests().empty());
    EXPECT_EQ(m_attempts, 0);
}

// Keypad Enter behaves like Return, and a blank password is still accepted.
TEST_F(LoginDialogTest, keypad_enter_in_the_user_name_field_accepts_too) {
    type(QStringLiteral("demo"), QString());
    QTest::keyClick(edit(IDC_LOGIN_USERNAME), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    EXPECT_EQ(dialog().userName(), QStringLiteral("demo"));
    EXPECT_TRUE(dialog().password().isEmpty());
    EXPECT_TRUE(m_boxes.requests().empty());
}

// Cancel and Escape both reject and hide the dialog. The second show() reopens it so that Escape
// can be tried on its own.
TEST_F(LoginDialogTest, cancel_and_escape_end_without_server_calls) {
    dialog().show();
    type(QStringLiteral("demo"), QStringLiteral("demo2005"));
    QTest::mouseClick(button(IDCANCEL), Qt::LeftButton);
    EXPECT_EQ(dialog().result(), QDialog::Rejected);
    EXPECT_FALSE(dialog().isVisible());

    dialog().show();
    QTest::keyClick(edit(IDC_LOGIN_USERNAME), Qt::Key_Escape);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(dialog().result(), QDialog::Rejected);
    EXPECT_TRUE(m_accounts.calls.isEmpty());
}

// The stored login fills only the name, disables Register and puts focus on the password. A name
// other than the stored one is then refused locally, with one box owned by the dialog, no icon and
// the name selected.
TEST_F(LoginDialogTest, stored_login_fills_the_name_disables_register_and_compares_locally) {
    storeDemoLogin();
    EXPECT_EQ(edit(IDC_LOGIN_USERNAME)->text(), QStringLiteral("demo"));
    EXPECT_TRUE(edit(IDC_LOGIN_PASSWORD)->text().isEmpty());
    EXPECT_FALSE(button(IDC_LOGIN_REGISTER)->isEnabled());
    EXPECT_EQ(dialog().focusWidget(), edit(IDC_LOGIN_PASSWORD));

    m_accounts.unknownName = true; // the server knows "other", the stored login does not
    type(QStringLiteral("other"), QStringLiteral("demo2005"));
    QTest::mouseClick(button(IDC_LOGIN_LOGIN), Qt::LeftButton);
    ASSERT_EQ(m_boxes.requests().size(), 1u);
    const platform::MessageBoxRequest& box = m_boxes.requests().front();
    EXPECT_EQ(box.text, text("The user name is not correct,please enter again!"));
    EXPECT_EQ(box.caption, text("Kestrix 2005"));
    EXPECT_EQ(box.icon, platform::MessageIcon::None);
    EXPECT_EQ(box.owner, &dialog());
    EXPECT_EQ(edit(IDC_LOGIN_USERNAME)->selectedText(), QStringLiteral("other"));
    EXPECT_TRUE(m_accounts.calls.isEmpty());

    // The stored pair typed exactly is accepted without a server call.
    type(QStringLiteral("demo"), QStringLiteral("demo2005"));
    QTest::mouseClick(button(IDC_LOGIN_LOGIN), Qt::LeftButton);
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    EXPECT_EQ(dialog().password(), QStringLiteral("demo2005"));
}

// With CopyToRegistryFailed the name field stays empty, yet the stored pair is still used:
// Register is disabled and "demo" is accepted locally.
TEST_F(LoginDialogTest, copy_failure_keeps_stored_values_but_shows_nothing) {
    storeDemoLogin();
    m_store.stored.outcome = StoredLoginOutcome::CopyToRegistryFailed;
    EXPECT_TRUE(edit(IDC_LOGIN_USERNAME)->text().isEmpty());
    EXPECT_FALSE(button(IDC_LOGIN_REGISTER)->isEnabled());

    type(QStringLiteral("demo"), QStringLiteral("demo2005"));
    QTest::mouseClick(button(IDC_LOGIN_LOGIN), Qt::LeftButton);
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    EXPECT_TRUE(m_accounts.calls.isEmpty());
}

// Each refused click asks IsUserExistsByName once, so three clicks make three calls and raise the
// counter to 3. The fourth click shows the quit text, hides the dialog and adds no call.
TEST_F(LoginDialogTest, fourth_login_click_after_three_failures_quits) {
    m_accounts.unknownName = false;
    type(QStringLiteral("nobody"), QStringLiteral("pw"));
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(button(IDC_LOGIN_LOGIN), Qt::LeftButton);
    EXPECT_EQ(m_attempts, 3);
    EXPECT_EQ(dialog().result(), QDialog::Rejected);

    dialog().show();
    QTest::mouseClick(button(IDC_LOGIN_LOGIN), Qt::LeftButton);
    EXPECT_EQ(m_boxes.texts().last(), text("You have try three times, quit programme now!"));
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(dialog().result(), QDialog::Rejected);
    EXPECT_EQ(m_accounts.calls.size(), 3);
}

// A name the server knows, followed by a matching document, is saved and accepted with no box.
TEST_F(LoginDialogTest, server_confirmed_login_is_stored_and_accepted) {
    m_accounts.unknownName = true;
    type(QStringLiteral("demo"), QStringLiteral("demo2005"));
    QTest::mouseClick(button(IDC_LOGIN_LOGIN), Qt::LeftButton);
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    EXPECT_EQ(m_store.saves, QStringList({"demo/demo2005"}));
    EXPECT_TRUE(m_boxes.requests().empty());
}

// The runner takes the place of showing CRegisterDlg. It saves a new login and reports Accepted,
// and the dialog then reloads it over the typed text left by the refused click. The name is
// replaced, the password cleared, Register disabled and focus set on the password.
TEST_F(LoginDialogTest, registration_that_stored_a_login_reloads_it) {
    bool shown = false;
    dialog().setRegisterRunner([&](CRegisterDlg&) {
        shown = true;
        m_store.save(QStringLiteral("newbie"), QStringLiteral("secret1"));
        return int(QDialog::Accepted);
    });
    type(QStringLiteral("typed"), QStringLiteral("typed-pw"));
    QTest::mouseClick(button(IDC_LOGIN_LOGIN), Qt::LeftButton); // refused: unknown user
    QTest::mouseClick(button(IDC_LOGIN_REGISTER), Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(edit(IDC_LOGIN_PASSWORD)->text().isEmpty());
    EXPECT_EQ(edit(IDC_LOGIN_USERNAME)->text(), QStringLiteral("newbie"));
    EXPECT_FALSE(button(IDC_LOGIN_REGISTER)->isEnabled());
    EXPECT_EQ(dialog().focusWidget(), edit(IDC_LOGIN_PASSWORD));
}

} // namespace
