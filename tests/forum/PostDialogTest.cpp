/*
 * Drives the post-thread dialog through its own controls and checks what reaches the fake forum
 * service and the recorded message boxes. SetUp installs the fake service and a fresh selection
 * state. Each test then builds a FakeMainFrame carrying the login identity, creates and shows a
 * CAddPostDlg, fills the title, points and content controls by object name, and clicks the button
 * named 1. A submission either shows exactly one message box and sends nothing, or records one
 * Post call and accepts the dialog.
 */
#include "FakeForumService.h"
#include "FakeMainFrame.h"

#include "forum/CAddPostDlg.h"
#include "forum/ContentEdit.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "session/SelectionState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Points and credit go into the braced list in the opposite order to the parameters. The 7 is the
// id that leads every expected Post call.
LoginIdentity asker(int points, int credit) {
    return {
        7, QStringLiteral("alice"), QStringLiteral("pw"), QStringLiteral("Ally"), credit, points, 3,
        5};
}

class PostDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { images::initResources(); }

    void SetUp() override {
        // Resets the shared selection so no value from an earlier test leaks in. Column 1 is what
        // the dialog names as the category and sends as the third Post argument.
        selection() = SelectionState{};
        selection().CurrentColumnId = 1;
        setForumServices(m_forum.factory());
    }
    // Clears the factory so later code never reaches this fixture's fake.
    void TearDown() override { setForumServices({}); }

    static QLineEdit* edit(CAddPostDlg& dialog, const char* id) {
        return dialog.findChild<QLineEdit*>(QString::fromLatin1(id));
    }
    static ContentEdit* content(CAddPostDlg& dialog) {
        return dialog.findChild<ContentEdit*>(QStringLiteral("1038"));
    }
    // Object names 1036, 1037 and 1038 hold the title, the points and the content, as every test
    // here relies on.
    static void fill(CAddPostDlg& dialog, const QString& title, const QString& points,
                     const QString& text) {
        edit(dialog, "1036")->setText(title);
        edit(dialog, "1037")->setText(points);
        content(dialog)->setPlainText(text);
    }
    static void send(CAddPostDlg& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    }

    FakeForum m_forum;
    platform::MessageBoxRecorder m_boxes;
};

TEST_F(PostDialogTest, opens_on_the_title_with_the_category_and_50_points) {
    FakeMainFrame frame{asker(100, 80)};
    CAddPostDlg dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Post thread"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("1039"))->text(),
              QStringLiteral("Category: Software - Operating Systems - Windows"));
    // The points box starts at 50, and the title accepts at most 200 characters.
    EXPECT_EQ(edit(dialog, "1037")->text(), QStringLiteral("50"));
    EXPECT_EQ(edit(dialog, "1036")->maxLength(), 200);
    EXPECT_EQ(dialog.focusWidget(), edit(dialog, "1036"));
    // Every direct child must carry an accessible name, and the object name of any that lacks one
    // is printed.
    for (QWidget* control : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();

    // Text beyond 8000 characters is cut where it was inserted; what was there stays.
    ContentEdit* text = content(dialog);
    text->setPlainText(QStringLiteral("end"));
    text->moveCursor(QTextCursor::Start);
    text->insertPlainText(QString(8000, u'x'));
    // With 3 characters already present and an 8000-character limit, only 8000 - 3 = 7997 of the
    // inserted characters are kept, before the existing end.
    EXPECT_EQ(text->toPlainText(), QString(7997, u'x') + QStringLiteral("end"));

    // A column id of -1 leaves the category label empty, and the dialog need not be shown for its
    // label to be filled.
    selection().CurrentColumnId = -1;
    CAddPostDlg noColumn;
    EXPECT_TRUE(noColumn.findChild<QLabel*>(QStringLiteral("1039"))->text().isEmpty());
}

TEST_F(PostDialogTest, checks_run_in_order_and_only_a_passing_question_is_sent) {
    struct Case {
        const char* title;
        const char* points;
        const char* content;
        int usable;
        int credit;
        const char* message; // nullptr: sent
        const char* focus;   // the control focused after a refusal
        const char* sent;
    };
    // The rows fix the order of checks. Points outside 40 to 200 are refused even with a blank
    // title and content; then come a spaces-only title, empty content, points above the usable
    // balance, and credit below 60. The title is trimmed and spaces-only content is sent empty, so
    // " Q " with "   " becomes Post(7,Q,1,50,). The edge values 40, 200, 100 against a balance of
    // 100, and credit 60 all pass.
    const Case cases[] = {
        {"", "39", "", 500, 80, "Question points must be between 40 to 200 !", "1037", nullptr},
        {"", "201", "", 500, 80, "Question points must be between 40 to 200 !", "1037", nullptr},
        {"Q", "40", "C", 500, 80, nullptr, nullptr, "Post(7,Q,1,40,C)"},
        {"Q", "200", "C", 500, 80, nullptr, nullptr, "Post(7,Q,1,200,C)"},
        {"   ", "50", "C", 500, 80, "The title of your question can not be blank!", "1036",
         nullptr},
        {"Q", "50", "", 500, 80, "The content of your question can not be blank!", "1038", nullptr},
        {" Q ", "50", "   ", 500, 80, nullptr, nullptr, "Post(7,Q,1,50,)"},
        {"Q", "101", "C", 100, 80,
         "Your usable points is not enough,please click 'Want points' to get more usable points!",
         "1037", nullptr},
        {"Q", "100", "C", 100, 80, nullptr, nullptr, "Post(7,Q,1,100,C)"},
        {"Q", "50", "C", 500, 59, "Your credit is too low to post question thread!", nullptr,
         nullptr},
        {"Q", "50", "C", 500, 60, nullptr, nullptr, "Post(7,Q,1,50,C)"},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.title) + "/" + c.points + "/" + c.content;
        FakeMainFrame frame{asker(c.usable, c.credit)};
        CAddPostDlg dialog;
        dialog.show();
        fill(dialog, QString::fromLatin1(c.title), QString::fromLatin1(c.points),
             QString::fromLatin1(c.content));
        m_boxes.clear();
        m_forum.calls.clear();
        send(dialog);
        if (c.message) {
            // A refusal shows exactly one box, sends nothing, leaves the dialog open and keeps the
            // typed title and content untouched.
            EXPECT_EQ(m_boxes.texts(), QStringList{QString::fromLatin1(c.message)}) << label;
            EXPECT_TRUE(m_forum.calls.isEmpty()) << label;
            EXPECT_TRUE(dialog.isVisible()) << label;
            EXPECT_EQ(edit(dialog, "1036")->text(), QString::fromLatin1(c.title)) << label;
            EXPECT_EQ(content(dialog)->toPlainText(), QString::fromLatin1(c.content)) << label;
        } else {
            EXPECT_TRUE(m_boxes.texts().isEmpty()) << label;
            EXPECT_EQ(m_forum.calls, QStringList{QString::fromLatin1(c.sent)}) << label;
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << label;
        }
        if (c.focus) {
            QWidget* focused = dialog.focusWidget();
            EXPECT_EQ(focused ? focused->objectName() : QString(), QString::fromLatin1(c.focus))
                << label;
        }
        // After a points refusal the whole points text is selected, so typing replaces it.
        if (c.focus && QString::fromLatin1(c.focus) == QStringLiteral("1037")) {
            EXPECT_EQ(edit(dialog, "1037")->selectedText(), QString::fromLatin1(c.points)) << label;
        }
    }
}

// A refused store (StoredPost with false) and no answer at all (an empty optional) both end in the
// same failure box. The dialog stays open, and every field keeps its spaces and newline exactly as
// typed.
TEST_F(PostDialogTest, keeps_the_typed_question_when_the_server_refuses_or_is_unreachable) {
    FakeMainFrame frame{asker(500, 80)};
    for (const std::optional<StoredPost>& answer :
         {std::optional<StoredPost>(StoredPost{false, 0}), std::optional<StoredPost>()}) {
        m_forum.post = answer;
        m_boxes.clear();
        CAddPostDlg dialog;
        dialog.show();
        fill(dialog, QStringLiteral(" My disk "), QStringLiteral("60"),
             QStringLiteral("It is full.\nWhat now? "));
        send(dialog);
        EXPECT_EQ(m_boxes.texts(), QStringList{QStringLiteral("Post thread failure!")});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(edit(dialog, "1036")->text(), QStringLiteral(" My disk "));
        EXPECT_EQ(edit(dialog, "1037")->text(), QStringLiteral("60"));
        EXPECT_EQ(content(dialog)->toPlainText(), QStringLiteral("It is full.\nWhat now? "));
    }
}

} // namespace
