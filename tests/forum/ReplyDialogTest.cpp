/*
 * Exercises the reply dialog, which loads the selected thread from the fake forum service while it
 * is built, shows the thread's title and asker, and sends the typed reply with the post id, user
 * id and selected column. SetUp puts post 120 and column 3 into the selection and an 11-field
 * thread document into the fake. send replaces the reply text, clears the recorded boxes and
 * calls, then clicks the button named 1. The thread document is read by position, not by element
 * name, as the short and long cases show.
 */
#include "FakeForumService.h"
#include "FakeMainFrame.h"

#include "forum/CAddReplyDlg.h"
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

// A thread document whose ForumPost has the given child elements, in order.
QString threadDocument(const QStringList& fields) {
    QString post;
    // Elements are named F0, F1 and so on, so only their order carries meaning; two fields give
    // <F0>a</F0><F1>b</F1>.
    for (int i = 0; i < fields.size(); ++i)
        post += QStringLiteral("<F%1>%2</F%1>").arg(i).arg(fields[i]);
    return QStringLiteral("<NewDataSet><ForumPost>") + post +
           QStringLiteral("</ForumPost></NewDataSet>");
}

// PKID, ColumnID, ForumID, UserID, Points, Replies, UserName, NickName, PostTime, Ended, Title.
const QStringList kThread{QStringLiteral("120"), QStringLiteral("5"),        QStringLiteral("1"),
                          QStringLiteral("9"),   QStringLiteral("50"),       QStringLiteral("2"),
                          QStringLiteral("bob"), QStringLiteral("Bobby"),    QStringLiteral("x"),
                          QStringLiteral("0"),   QStringLiteral("Disk full")};

// The 7 reappears as the second Reply argument.
const LoginIdentity kAlice{7, QStringLiteral("alice"), QStringLiteral("pw"), {}, 80, 100, 3, 5};

class ReplyDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { images::initResources(); }

    void SetUp() override {
        selection() = SelectionState{};
        selection().CurrentColumnId = 3;
        selection().CurrentPostId = 120;
        m_forum.thread = threadDocument(kThread);
        setForumServices(m_forum.factory());
    }
    void TearDown() override { setForumServices({}); }

    static QString text(CAddReplyDlg& dialog, const char* id) {
        return dialog.findChild<QLineEdit*>(QString::fromLatin1(id))->text();
    }
    static ContentEdit* reply(CAddReplyDlg& dialog) {
        return dialog.findChild<ContentEdit*>(QStringLiteral("1046"));
    }
    void send(CAddReplyDlg& dialog, const QString& typed) {
        reply(dialog)->setPlainText(typed);
        m_boxes.clear();
        m_forum.calls.clear();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    }

    FakeForum m_forum;
    FakeMainFrame m_frame{kAlice};
    platform::MessageBoxRecorder m_boxes;
};

TEST_F(ReplyDialogTest, shows_the_thread_and_answers_it_with_the_tree_column) {
    CAddReplyDlg dialog;
    dialog.show();
    // Building the dialog asks for thread 120 exactly once.
    EXPECT_EQ(m_forum.calls, QStringList{QStringLiteral("Thread(120)")});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Reply Thread"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("1042"))->text(),
              QStringLiteral("Category: Software - Application software - System Utilities"));
    EXPECT_EQ(text(dialog, "1044"), QStringLiteral("Disk full"));
    // The asker is the user name followed by the nickname in full-width parentheses, taken from
    // fields 6 and 7 of the document.
    EXPECT_EQ(text(dialog, "1045"), QStringLiteral("bob\uFF08Bobby\uFF09"));
    EXPECT_EQ(dialog.focusWidget(), reply(dialog));
    EXPECT_EQ(reply(dialog)->maxChars(), 8000);
    for (QWidget* control : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();

    // The thread lies in column 5; the column chosen in the tree is sent.
    send(dialog, QStringLiteral("  Run chkdsk.  "));
    // Reply arguments are the post id, the user id, the column and the reply with its surrounding
    // spaces trimmed.
    EXPECT_EQ(m_forum.calls, QStringList{QStringLiteral("Reply(120,7,3,Run chkdsk.)")});
    EXPECT_TRUE(m_boxes.texts().isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ReplyDialogTest, an_empty_reply_is_refused_and_blanks_are_sent_empty) {
    CAddReplyDlg dialog;
    dialog.show();
    // The blank check runs on the raw text. An empty reply is refused, while three spaces pass the
    // check and are then trimmed to an empty reply that is sent.
    send(dialog, QString());
    EXPECT_EQ(m_boxes.texts(),
              QStringList{QStringLiteral("The content of your reply can not be blank!")});
    EXPECT_TRUE(m_forum.calls.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    send(dialog, QStringLiteral("   "));
    EXPECT_EQ(m_forum.calls, QStringList{QStringLiteral("Reply(120,7,3,)")});
}

TEST_F(ReplyDialogTest, keeps_the_typed_reply_when_the_server_refuses_or_is_unreachable) {
    // Both a refused store and no answer at all keep the dialog open, with the reply, its newline
    // and its trailing space as typed.
    for (const std::optional<StoredPost>& answer :
         {std::optional<StoredPost>(StoredPost{false, 0}), std::optional<StoredPost>()}) {
        m_forum.reply = answer;
        CAddReplyDlg dialog;
        dialog.show();
        send(dialog, QStringLiteral("Try a\nbigger disk "));
        EXPECT_EQ(m_boxes.texts(), QStringList{QStringLiteral("Post reply thread failure!")});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(reply(dialog)->toPlainText(), QStringLiteral("Try a\nbigger disk "));
    }
}

TEST_F(ReplyDialogTest, short_long_and_unreadable_thread_documents) {
    QStringList many = kThread;
    for (int i = 0; i < 20; ++i)
        many << QStringLiteral("extra");
    struct Case {
        std::optional<QString> document;
        const char* question;
        const char* asker;
        QStringList messages;
    };
    const QStringList unreadable{QStringLiteral("Failed loading the XML stream into the DOM.")};
    // Eight fields cover the asker but stop before the title at position 10, so only the asker
    // shows, and fields past the title are ignored. A document with no ForumPost leaves both
    // fields empty without a message. A truncated document, or none at all, reports one load
    // failure.
    const Case cases[] = {
        {threadDocument(kThread.mid(0, 8)), "", "bob\uFF08Bobby\uFF09", {}},
        {threadDocument(many), "Disk full", "bob\uFF08Bobby\uFF09", {}},
        {QStringLiteral("<NewDataSet/>"), "", "", {}},
        {QStringLiteral("<NewDataSet><ForumPost>"), "", "", unreadable},
        {std::nullopt, "", "", unreadable},
    };
    for (const Case& c : cases) {
        m_forum.thread = c.document;
        m_boxes.clear();
        CAddReplyDlg dialog;
        // The dialog is never shown here, because the fields are filled while it is built.
        EXPECT_EQ(text(dialog, "1044"), QString::fromUtf8(c.question));
        EXPECT_EQ(text(dialog, "1045"), QString::fromUtf8(c.asker));
        EXPECT_EQ(m_boxes.texts(), c.messages);
    }
}

} // namespace
