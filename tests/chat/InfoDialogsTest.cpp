/*
 * Drives the expert and user information dialogs against a fake chat service and a message-box
 * recorder. It reads results back from child labels whose object names are the numeric control
 * ids. The expert dialog is built from its arguments alone and must make no service call. The user
 * dialog parses the user XML it is given, asks the service for scores, and fills rows of forum,
 * score and level picture, seven of which are checked. Each failure adds one recorded box, checked
 * in order.
 */
#include "FakeChatService.h"

#include "chat/CExpertInfo.h"
#include "chat/CUserInfoDlg.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Labels are found by object name, which holds the control id as a decimal string.
QLabel* control(const QWidget& dialog, int id) {
    return dialog.findChild<QLabel*>(QString::number(id));
}

QString textOf(const QWidget& dialog, int id) {
    const QLabel* label = control(dialog, id);
    // A missing label yields "<missing>", so an absent control never passes a check for empty
    // text.
    return label ? label->text() : QStringLiteral("<missing>");
}

bool hasPicture(const QWidget& dialog, int id) {
    const QLabel* label = control(dialog, id);
    // A label counts as showing a picture only when it exists and its pixmap is not null.
    return label && !label->pixmap().isNull();
}

// A user document whose User record has the given children (field 0 is PKID).
QString userDocument(const QString& face) {
    QStringList fields(18);
    fields[0] = QStringLiteral("42");
    fields[1] = QStringLiteral("alice");
    fields[3] = QStringLiteral("<Ally>");
    fields[4] = face;
    fields[5] = QStringLiteral("150");
    fields[7] = QStringLiteral("75");
    fields[13] = QStringLiteral("4");
    fields[14] = QStringLiteral("16");
    QString xml = QStringLiteral("<NewDataSet><User>");
    for (int i = 0; i < fields.size(); ++i)
        xml += QStringLiteral("<F%1>%2</F%1>").arg(i).arg(fields[i].toHtmlEscaped());
    return xml + QStringLiteral("</User></NewDataSet>");
}

class InfoDialogsTest : public ::testing::Test {
protected:
    // Image resources are registered once for the suite, before any dialog loads a head or level
    // picture.
    static void SetUpTestSuite() { images::initResources(); }
    void SetUp() override { setChatServices(m_chat.factory()); }
    // Clearing the factory keeps later code from reaching this fixture's fake once the fixture is
    // gone.
    void TearDown() override { setChatServices({}); }

    FakeChat m_chat;
    platform::MessageBoxRecorder m_boxes;
};

TEST_F(InfoDialogsTest, expert_information_shows_what_the_panel_holds) {
    struct Case {
        int specialty;
        int level;
        int head;
        const char* path;
        bool levelShown;
        bool headShown;
    };
    const Case cases[] = {
        {41, 1, 24, "Programming - Web & Graphic Design - Graphics Design", true, true},
        {0, 10, 1, "", true, true},
        {42, 0, 25, "", false, false},
    };
    for (const Case& c : cases) {
        CExpertInfo dialog(nullptr, QStringLiteral("cppcoder"), QStringLiteral("Cpp <Coder>"),
                           c.head, QStringLiteral("95"), c.level, c.specialty);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Expert Information"));
        EXPECT_EQ(textOf(dialog, 1051), QStringLiteral("cppcoder"));
        EXPECT_EQ(textOf(dialog, 1052), QStringLiteral("Cpp <Coder>"));
        // Plain text format makes the nickname "Cpp <Coder>" show literally rather than be read as
        // markup.
        EXPECT_EQ(control(dialog, 1052)->textFormat(), Qt::PlainText);
        EXPECT_EQ(textOf(dialog, 1054), QStringLiteral("95"));
        EXPECT_EQ(textOf(dialog, 1055), QString::fromUtf8(c.path)) << c.specialty;
        EXPECT_EQ(hasPicture(dialog, 1165), c.levelShown) << c.level;
        EXPECT_EQ(hasPicture(dialog, 1053), c.headShown) << c.head;
    }
    CExpertInfo dialog(nullptr, {}, {}, 1, {}, 1, 1);
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral(
        "Note: If the points of your question thread exceed 100, please click the thread first "
        "then select 'Chat Panel' to communicate with the online expert. If not you can also "
        "chat with repliers.")));
    // The dialog must be shown for the click to reach the button named "1", which accepts it.
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(m_chat.calls.isEmpty());
}

TEST_F(InfoDialogsTest, user_information_fills_two_score_rows_and_leaves_the_rest_empty) {
    m_chat.scores =
        QStringLiteral("<NewDataSet>"
                       "<User><UserID>42</UserID><Score>310</Score><Forum>Software</Forum>"
                       "<Level>4</Level></User>"
                       "<User><UserID>42</UserID><Score>20</Score><Forum>Game</Forum>"
                       "<Level>0</Level></User></NewDataSet>");
    // Row r uses id 1139 + 3r for the forum, 1140 + 3r for the score and 1141 + 3r for the level
    // picture, so the second row is 1142 to 1144.
    CUserInfoDlg dialog(nullptr, 42, userDocument(QStringLiteral("20")));
    EXPECT_EQ(m_chat.calls, QStringList{QStringLiteral("GetUserScoresByUserID(42)")});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("User Information"));
    EXPECT_EQ(textOf(dialog, 1001), QStringLiteral("alice"));
    EXPECT_EQ(textOf(dialog, 1134), QStringLiteral("<Ally>"));
    EXPECT_EQ(textOf(dialog, 1136), QStringLiteral("75"));
    EXPECT_EQ(textOf(dialog, 1160), QStringLiteral("150"));
    EXPECT_EQ(textOf(dialog, 1137), QStringLiteral("4"));
    EXPECT_EQ(textOf(dialog, 1138), QStringLiteral("16"));
    EXPECT_TRUE(hasPicture(dialog, 1135));
    EXPECT_EQ(textOf(dialog, 1139), QStringLiteral("Software"));
    EXPECT_EQ(textOf(dialog, 1140), QStringLiteral("310"));
    EXPECT_TRUE(hasPicture(dialog, 1141));
    EXPECT_EQ(textOf(dialog, 1142), QStringLiteral("Game"));
    EXPECT_EQ(textOf(dialog, 1143), QStringLiteral("20"));
    // The Game row has level 0, so its level picture stays empty even though the row is filled.
    EXPECT_FALSE(hasPicture(dialog, 1144));
    for (int r = 2; r < 7; ++r) {
        EXPECT_EQ(textOf(dialog, 1139 + 3 * r), QString()) << r;
        EXPECT_EQ(textOf(dialog, 1140 + 3 * r), QString()) << r;
        EXPECT_FALSE(hasPicture(dialog, 1141 + 3 * r)) << r;
    }
    EXPECT_TRUE(m_boxes.texts().isEmpty());
}

TEST_F(InfoDialogsTest, head_image_twenty_one_is_not_shown_in_user_information) {
    // Head image 21 exists in the resources, so its absence here comes from the dialog rather than
    // a missing image.
    CUserInfoDlg dialog(nullptr, 42, userDocument(QStringLiteral("21")));
    EXPECT_FALSE(hasPicture(dialog, 1135));
    EXPECT_FALSE(images::headImage(21).isEmpty());
}

TEST_F(InfoDialogsTest, user_information_failures_are_told) {
    // With no scores the service call fails. The user fields are still filled, the score rows stay
    // empty and a network-failure box is recorded.
    m_chat.scores = std::nullopt;
    {
        CUserInfoDlg dialog(nullptr, 42, userDocument(QStringLiteral("3")));
        EXPECT_EQ(textOf(dialog, 1001), QStringLiteral("alice"));
        EXPECT_EQ(textOf(dialog, 1139), QString());
    }
    // An unclosed User element cannot be parsed, which records the first DOM-load failure.
    m_chat.scores = QStringLiteral("<User>");
    { CUserInfoDlg dialog(nullptr, 42, userDocument(QStringLiteral("3"))); }
    m_chat.calls.clear();
    {
        // A malformed user document fails before any service call, so calls stays empty and even
        // the name is blank.
        CUserInfoDlg dialog(nullptr, 42, QStringLiteral("<User><F0>1</User>"));
        EXPECT_EQ(textOf(dialog, 1001), QString());
    }
    EXPECT_TRUE(m_chat.calls.isEmpty());
    EXPECT_EQ(m_boxes.texts(),
              QStringList({QStringLiteral("Failed to get your message, network failure!"),
                           QStringLiteral("Failed loading the XML stream into the DOM."),
                           QStringLiteral("Failed loading the XML stream into the DOM.")}));
}

} // namespace
