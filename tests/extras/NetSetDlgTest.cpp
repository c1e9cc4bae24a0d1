/*
 * Tests the network setting dialog, which edits proxy choices and writes them to UserData.ini in
 * the current directory. SetUp switches the working directory to a temporary one and TearDown
 * restores it, so each dialog reads and writes a fresh file that file() reads back raw. Tests
 * click the system or proxy radio, fill the proxy controls and press OK. They then compare the
 * dialog result, the recorded boxes and the exact file bytes, including section order and CRLF
 * endings.
 */
#include "extras/CNetSetDlg.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "res/resource.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class NetSetDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { images::initResources(); }

    void SetUp() override {
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    QByteArray file() const {
        QFile ini(m_dir.filePath(QStringLiteral("UserData.ini")));
        // A missing file reads back as an empty array, the same as an empty file.
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }

    template <typename T>
    static T* control(CNetSetDlg& dialog, int id) {
        return dialog.findChild<T*>(QString::number(id));
    }

    static void pressOk(CNetSetDlg& dialog) {
        QTest::mouseClick(control<QPushButton>(dialog, IDOK), Qt::LeftButton);
    }

    QTemporaryDir m_dir;
    QString m_previous;
    platform::MessageBoxRecorder m_boxes;
};

// The six controls that the two radios enable and disable together.
const int kProxyControls[] = {IDC_NETSET_TYPE,     IDC_NETSET_SERVER,   IDC_NETSET_PORT,
                              IDC_NETSET_USERNAME, IDC_NETSET_PASSWORD, IDC_NETSET_REGION};

TEST_F(NetSetDlgTest, opens_with_defaults_and_the_radios_switch_the_proxy_controls) {
    CNetSetDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Network Setting"));
    EXPECT_TRUE(control<QRadioButton>(dialog, IDC_NETSET_SYSTEM)->isChecked());
    auto* type = control<QComboBox>(dialog, IDC_NETSET_TYPE);
    ASSERT_EQ(type->count(), 3);
    EXPECT_EQ(type->itemText(0), QStringLiteral("No Proxy"));
    EXPECT_EQ(type->itemText(1), QStringLiteral("SOCK5 Proxy"));
    EXPECT_EQ(type->itemText(2), QStringLiteral("HTTP Proxy"));
    EXPECT_EQ(type->currentIndex(), 0);
    for (int id : kProxyControls) {
        QWidget* widget = dialog.findChild<QWidget*>(QString::number(id));
        EXPECT_FALSE(widget->isEnabled()) << id;
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << id;
    }

    control<QRadioButton>(dialog, IDC_NETSET_PROXY)->click();
    for (int id : kProxyControls)
        EXPECT_TRUE(dialog.findChild<QWidget*>(QString::number(id))->isEnabled()) << id;
    QTest::keyClicks(control<QLineEdit>(dialog, IDC_NETSET_SERVER), QStringLiteral("proxy"));
    // Switching back disables the controls but keeps what was typed in them.
    control<QRadioButton>(dialog, IDC_NETSET_SYSTEM)->click();
    for (int id : kProxyControls)
        EXPECT_FALSE(dialog.findChild<QWidget*>(QString::number(id))->isEnabled()) << id;
    EXPECT_EQ(control<QLineEdit>(dialog, IDC_NETSET_SERVER)->text(), QStringLiteral("proxy"));
}

TEST_F(NetSetDlgTest, each_ok_writes_its_values_and_keeps_the_rest) {
    {
        // A file with earlier proxy values lets the test check what OK leaves untouched.
        QFile ini(m_dir.filePath(QStringLiteral("UserData.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[PROXY_TYPE]\r\nPROXY_TYPE=1\r\n[PROXY_OPTION]\r\nPROXY_SERVER=old\r\n");
    }
    {
        CNetSetDlg dialog;
        pressOk(dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // With the system radio still chosen, OK keeps the old sections and only appends SETUP_TYPE=0.
    EXPECT_EQ(file(), QByteArray("[PROXY_TYPE]\r\nPROXY_TYPE=1\r\n[PROXY_OPTION]\r\n"
                                 "PROXY_SERVER=old\r\n[SETUP_OPTION]\r\nSETUP_TYPE=0\r\n"));

    struct Case {
        const char* typed; ///< the type text, or nullptr to keep "No Proxy"
        int type;
        bool accepted;
    };
    // Each case gives the combo text to type, the PROXY_TYPE expected in the file, and whether OK
    // accepts. No Proxy writes 0 and a text matching no item writes -1; both are accepted with
    // only the server filled. HTTP Proxy writes 2 but is refused because the port is missing.
    const Case cases[] = {{nullptr, 0, true}, {"Squid", -1, true}, {"HTTP Proxy", 2, false}};
    for (const Case& c : cases) {
        CNetSetDlg dialog;
        control<QRadioButton>(dialog, IDC_NETSET_PROXY)->click();
        if (c.typed)
            control<QComboBox>(dialog, IDC_NETSET_TYPE)->setEditText(QString::fromLatin1(c.typed));
        QTest::keyClicks(control<QLineEdit>(dialog, IDC_NETSET_SERVER), QStringLiteral("proxy"));
        m_boxes.clear();
        pressOk(dialog);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.type;
        // Even the refused case has already written the type and SETUP_TYPE=1. PROXY_SERVER still
        // reads old although proxy was typed.
        EXPECT_EQ(
            file(),
            QByteArray("[PROXY_TYPE]\r\nPROXY_TYPE=") + QByteArray::number(c.type) +
                "\r\n[PROXY_OPTION]\r\nPROXY_SERVER=old\r\n[SETUP_OPTION]\r\nSETUP_TYPE=1\r\n");
        EXPECT_EQ(m_boxes.texts(),
                  c.accepted ? QStringList()
                             : QStringList{"Please fill in the server port of your proxy!"});
    }
}

TEST_F(NetSetDlgTest, proxy_fields_are_checked_in_order_then_written) {
    CNetSetDlg dialog;
    control<QRadioButton>(dialog, IDC_NETSET_PROXY)->click();
    // Index 1 selects the SOCK5 entry, which requires all five fields checked below.
    control<QComboBox>(dialog, IDC_NETSET_TYPE)->setCurrentIndex(1);
    const std::pair<int, const char*> fields[] = {
        {IDC_NETSET_SERVER, "Please fill in the server name of your proxy!"},
        {IDC_NETSET_PORT, "Please fill in the server port of your proxy!"},
        {IDC_NETSET_USERNAME, "Please fill in the user name of your proxy!"},
        {IDC_NETSET_PASSWORD, "Please fill in the password of your proxy!"},
        {IDC_NETSET_REGION, "Please fill in the region of your proxy! "},
    };
    for (const auto& [id, message] : fields) {
        m_boxes.clear();
        pressOk(dialog);
        EXPECT_EQ(m_boxes.texts(), QStringList{QString::fromLatin1(message)});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // Each field gets a space, a v and its own control id, so the expected file shows which
        // value went under which key. The leading space survives, which shows the values are
        // written untrimmed.
        QTest::keyClicks(control<QLineEdit>(dialog, id), QStringLiteral(" v%1").arg(id));
    }
    m_boxes.clear();
    pressOk(dialog);
    EXPECT_TRUE(m_boxes.texts().isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Written into an empty file, SETUP_OPTION comes first, unlike the earlier test, where it was
    // appended after the existing sections.
    EXPECT_EQ(file(),
              QByteArray("[SETUP_OPTION]\r\nSETUP_TYPE=1\r\n[PROXY_TYPE]\r\nPROXY_TYPE=1\r\n"
                         "[PROXY_OPTION]\r\nPROXY_SERVER= v1129\r\nPROXY_PORT= v1049\r\n"
                         "PROXY_USERNAME= v1007\r\nPROXY_PASSWORD= v1131\r\n"
                         "PROXY_REGION= v1124\r\n"));
}

} // namespace
