/*
 * Exercises CRegisterDlg through its widgets: the head image combo, field length limits, OK with
 * its refusals, Reset, and what follows the account call. SetUp builds the dialog over
 * FakeAccounts and FakeCredentialStore and fixes the machine id source, so the userGuid sent for a
 * new user is known in advance. fill() types a form that passes every check under the fakes'
 * default answers. Each test changes one answer or step before clicking OK and reads the result
 * from the fakes, the MessageBoxRecorder and the widgets.
 */
#include "FakeCredentialStore.h"

#include "app/CRegisterDlg.h"
#include "controls/CIconComboBox.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "res/resource.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RegisterDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        images::initResources();
        m_dialog = std::make_unique<CRegisterDlg>(m_accounts.factory(), m_store);
        // A fixed 32-character id, which later appears unchanged as the new user's userGuid.
        m_dialog->setMachineIdSource(
            [] { return QStringLiteral("00000000111111112222222233333333"); });
    }

    QLineEdit* edit(int id) { return m_dialog->findChild<QLineEdit*>(QString::number(id)); }
    CIconComboBox* heads() {
        return m_dialog->findChild<CIconComboBox*>(QString::number(IDC_REG_HEADIMAGE));
    }
    QPushButton* ok() { return m_dialog->findChild<QPushButton*>(QString::number(IDOK)); }
    void clickOk() { QTest::mouseClick(ok(), Qt::LeftButton); }
    // Fields not typed here, such as the address and the recommender, stay empty.
    void fill() {
        QTest::keyClicks(edit(IDC_REG_USERNAME), QStringLiteral("newbie"));
        QTest::keyClicks(edit(IDC_REG_PASSWORD), QStringLiteral("secret1"));
        QTest::keyClicks(edit(IDC_REG_CONFIRM), QStringLiteral("secret1"));
        QTest::keyClicks(edit(IDC_REG_NICKNAME), QStringLiteral("Newbie"));
        QTest::keyClicks(edit(IDC_REG_EMAIL), QStringLiteral("newbie@example.org"));
    }

    platform::MessageBoxRecorder m_boxes;
    FakeAccounts m_accounts;
    FakeCredentialStore m_store;
    std::unique_ptr<CRegisterDlg> m_dialog;
};

// Positions 0 to 19 hold ids 160 to 179 and positions 20 to 23 hold ids 247 to 250, with the first
// image selected. Typing 30 characters leaves as many as each field's limit allows; the
// confirmation and email fields keep all 30.
TEST_F(RegisterDialogTest, offers_24_head_images_and_limits_the_fields) {
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("New User Register"));
    ASSERT_EQ(heads()->count(), 24);
    EXPECT_EQ(heads()->resourceIdAt(0), 160);
    EXPECT_EQ(heads()->resourceIdAt(19), 179);
    EXPECT_EQ(heads()->resourceIdAt(20), 247);
    EXPECT_EQ(heads()->resourceIdAt(23), 250);
    EXPECT_EQ(heads()->GetSelectedIconId(), 160);
    EXPECT_TRUE(ok()->isDefault());
    EXPECT_TRUE(m_dialog->findChild<QRadioButton*>(QString::number(IDC_REG_MALE))->isChecked());

    const QString longText(30, QChar('x'));
    const std::pair<int, int> limits[] = {{IDC_REG_USERNAME, 16}, {IDC_REG_PASSWORD, 16},
                                          {IDC_REG_NICKNAME, 16}, {IDC_REG_TRUENAME, 20},
                                          {IDC_REG_CONFIRM, 30},  {IDC_REG_EMAIL, 30}};
    for (const auto& [id, limit] : limits) {
        QTest::keyClicks(edit(id), longText);
        EXPECT_EQ(edit(id)->text().size(), limit) << id;
    }
}

// The first image is sent as face "1" and male as sex 1. The calls come in the order name check,
// email check, create. The login is then saved, one success box is shown and the dialog is
// accepted with its wait window gone.
TEST_F(RegisterDialogTest, registers_with_head_image_1_by_default_and_stores_the_login) {
    fill();
    clickOk();

    ASSERT_EQ(m_accounts.newUsers.size(), 1u);
    const NewUserRecord& user = m_accounts.newUsers.front();
    EXPECT_EQ(user.face, QStringLiteral("1"));
    EXPECT_EQ(user.sex, 1);
    EXPECT_EQ(user.leader, QString(""));
    EXPECT_EQ(user.userGuid, QStringLiteral("00000000111111112222222233333333"));
    EXPECT_EQ(m_accounts.calls,
              QStringList({"IsUserExistsByName(newbie)", "IsUserExistsByEmail(newbie@example.org)",
                           "CreateNewUser(newbie)"}));
    EXPECT_EQ(m_store.saves, QStringList({"newbie/secret1"}));
    EXPECT_EQ(m_boxes.texts(), QStringList({"Register successfully, please login now!"}));
    EXPECT_EQ(m_boxes.requests().front().caption, QStringLiteral("Kestrix 2005"));
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->waitWindow(), nullptr);
}

// A taken name gives one Warning box owned by the dialog. The user name is focused with its text
// selected, OK is enabled again, the wait window is cleared and no user is created.
TEST_F(RegisterDialogTest, refusal_selects_the_field_and_enables_ok_again) {
    m_accounts.names[QStringLiteral("newbie")] = true;
    fill();
    clickOk();

    ASSERT_EQ(m_boxes.requests().size(), 1u);
    EXPECT_EQ(m_boxes.requests().front().caption, QStringLiteral("Warning"));
    EXPECT_EQ(m_boxes.requests().front().owner, m_dialog.get());
    EXPECT_EQ(m_dialog->focusWidget(), edit(IDC_REG_USERNAME));
    EXPECT_EQ(edit(IDC_REG_USERNAME)->selectedText(), QStringLiteral("newbie"));
    EXPECT_TRUE(ok()->isEnabled());
    EXPECT_EQ(m_dialog->waitWindow(), nullptr);
    EXPECT_TRUE(m_accounts.newUsers.empty());
}

// Reset restores the image that was selected at the last OK click, index 4 (id 164, face "5"), not
// the later index 9. It also clears the address and checks male again.
TEST_F(RegisterDialogTest, reset_keeps_the_head_image_of_the_last_attempt) {
    heads()->setCurrentIndex(4);
    clickOk(); // refused: blank user name; the box was read
    heads()->setCurrentIndex(9);
    QTest::keyClicks(edit(IDC_REG_ADDRESS), QStringLiteral("Main Street"));
    m_dialog->findChild<QRadioButton*>(QString::number(IDC_REG_FEMALE))->setChecked(true);

    QTest::mouseClick(m_dialog->findChild<QPushButton*>(QString::number(IDC_REG_RESET)),
                      Qt::LeftButton);

    EXPECT_EQ(heads()->GetSelectedIconId(), 164);
    EXPECT_TRUE(edit(IDC_REG_ADDRESS)->text().isEmpty());
    EXPECT_TRUE(m_dialog->findChild<QRadioButton*>(QString::number(IDC_REG_MALE))->isChecked());

    fill();
    clickOk();
    ASSERT_EQ(m_accounts.newUsers.size(), 1u);
    EXPECT_EQ(m_accounts.newUsers.front().face, QStringLiteral("5"));
}

// A failed account call shows its advice, leaves the dialog open with OK usable for a retry, and
// saves nothing.
TEST_F(RegisterDialogTest, failed_account_call_keeps_the_dialog_open) {
    m_accounts.created = std::nullopt;
    fill();
    m_dialog->show();
    clickOk();
    EXPECT_EQ(m_boxes.texts().last(), QStringLiteral("If you have registered before,don't register "
                                                     "again! If haven't,please try again later!"));
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(ok()->isEnabled());
    EXPECT_TRUE(m_store.saves.isEmpty());
}

// The account is created but saving fails, so the dialog stays open with OK disabled.
TEST_F(RegisterDialogTest, unwritable_login_file_leaves_only_closing) {
    m_store.saveOutcome = SaveOutcome::FileNotWritable;
    fill();
    m_dialog->show();
    clickOk();
    EXPECT_EQ(m_boxes.texts().last(), QStringLiteral("Failed to open file!"));
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_FALSE(ok()->isEnabled());
}

} // namespace
