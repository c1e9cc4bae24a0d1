/*
 * Checks how CMainFrame::OnCommand routes forum, account, chat and web-page commands, by recording
 * the calls the fake services receive, the message boxes raised and the URLs opened. Each test
 * starts from a fresh selection and a frame built from kUser, with the calls made during
 * construction cleared. Dialogs are driven from the event loop: whenModalShown or closeNextDialog
 * is armed before the command that opens the dialog, because OnCommand does not return until the
 * dialog closes.
 */
#include "FakeAccountService.h"
#include "FakeChatService.h"
#include "FakeForumService.h"
#include "ModalDialogs.h"

#include "app/frame/CKestrixView.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CPanelTabCtrl.h"
#include "chat/CExpertInfo.h"
#include "chat/CUserInfoDlg.h"
#include "forum/CAddPostDlg.h"
#include "forum/CAddReplyDlg.h"
#include "forum/CPageForum.h"
#include "forum/ContentEdit.h"
#include "platform/BuildConfig.h"
#include "platform/MessageBox.h"
#include "platform/OpenUrl.h"
#include "res/ImagePaths.h"
#include "res/resource.h"
#include "session/SelectionState.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Same user record as in the extras tests. Its id 42, name alice and password secret appear in the
// expected service calls below.
const QString kUser = QStringLiteral(
    "<NewDataSet><User><PKID>42</PKID><F1>alice</F1><F2>secret</F2><F3>Ally</F3><F4/>"
    "<F5>120</F5><F6/><F7>75</F7><F8/><F9/><F10/><F11/><F12/><F13/><F14/><F15>3</F15><F16/>"
    "<F17>4</F17></User></NewDataSet>");

class RoutingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        images::initResources();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void SetUp() override {
        selection() = SelectionState{};
        setForumServices(m_forum.factory());
        setChatServices(m_chat.factory());
        m_frame = std::make_unique<CMainFrame>(kUser, nullptr, nullptr, m_accounts.factory());
        ASSERT_TRUE(m_frame->created());
        m_forum.calls.clear();
        m_accounts.calls.clear();
        m_chat.calls.clear();
    }
    void TearDown() override {
        m_frame.reset();
        setForumServices({});
        setChatServices({});
    }

    // Closes the next modal dialog once it is up, noting its title and one label's text.
    void closeNextDialog(int labelId) {
        // Deferred with a zero timer so it runs once the modal dialog is up. If no modal dialog is
        // active at that moment, it records and closes nothing.
        QTimer::singleShot(0, [this, labelId] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            m_dialogs << dialog->windowTitle();
            // Labels are found by object name, which is the decimal control id. When the label is
            // missing, only the title is recorded.
            if (auto* label = dialog->findChild<QLabel*>(QString::number(labelId)))
                m_dialogs << label->text();
            dialog->accept();
        });
    }

    void showTab(int index) { m_frame->view()->tabCtrl()->OnTabClicked(index); }

    FakeAccounts m_accounts;
    FakeForum m_forum;
    FakeChat m_chat;
    QStringList m_dialogs;
    // These recorders capture message boxes and opened URLs for the fixture's lifetime instead of
    // showing or opening them.
    platform::MessageBoxRecorder m_boxes;
    platform::OpenUrlRecorder m_urls;
    std::unique_ptr<CMainFrame> m_frame;
};

// On the chat and search tabs, each command is refused with its own text and makes no forum call.
// On a forum tab (Game), it makes one List call with the user id 42, and only the first argument
// differs between commands.
TEST_F(RoutingTest, personal_lists_need_a_forum_tab) {
    struct Case {
        int command;
        const char* refusal;
        const char* call;
    };
    const Case cases[] = {
        {ID_MY_QUESTIONS, "Please select a forum to view the questions you posted before.",
         "List(2,1,42,1)"},
        {ID_THREADS_JOINED, "Please select a forum to view the questions you replied.",
         "List(4,1,42,1)"},
        {ID_THREADS_SCORED, "Please select a forum to view the threads you scored.",
         "List(5,1,42,1)"},
        {ID_AWARD_POINTS, "Please select a question you asked to give score.", "List(3,1,42,1)"},
    };
    for (const Case& c : cases) {
        for (int tab : {kPanelChat, kPanelSearch}) {
            showTab(tab);
            m_boxes.clear();
            EXPECT_TRUE(m_frame->OnCommand(c.command));
            EXPECT_EQ(m_boxes.texts(), QStringList{QString::fromLatin1(c.refusal)}) << tab;
            EXPECT_TRUE(m_forum.calls.isEmpty());
        }
        showTab(kPanelGame);
        m_boxes.clear();
        EXPECT_TRUE(m_frame->OnCommand(c.command));
        EXPECT_EQ(m_forum.calls, QStringList{QString::fromLatin1(c.call)});
        m_forum.calls.clear();
    }
}

// On the default tab, Fresh reloads the user (by name and password, then the online count), then
// the forum's online experts, then its current column 3. The status pane ends on Ready.
TEST_F(RoutingTest, fresh_refreshes_the_user_and_reloads_the_current_forum) {
    selection().CurrentColumnId = 3;
    m_forum.listFallback = ThreadPage{
        QStringLiteral("<NewDataSet><ForumPosts><ID>1</ID></ForumPosts></NewDataSet>"), 1};
    EXPECT_TRUE(m_frame->OnCommand(ID_FRESH));
    EXPECT_EQ(m_accounts.calls, QStringList({QStringLiteral("GetUserByUserName(alice,secret)"),
                                             QStringLiteral("GetUserListOnline")}));
    EXPECT_EQ(m_forum.calls, QStringList({QStringLiteral("GetExpertListOnline(1)"),
                                          QStringLiteral("List(1,3,42,1)")}));
    EXPECT_EQ(m_frame->paneText(0), QStringLiteral("Ready"));

    // A column of another forum is not reloaded here; the search tab gets the user only.
    m_forum.calls.clear();
    showTab(kPanelHardware);
    m_frame->OnCommand(ID_FRESH);
    EXPECT_EQ(m_forum.calls, QStringList{QStringLiteral("GetExpertListOnline(2)")});
    m_forum.calls.clear();
    m_accounts.calls.clear();
    showTab(kPanelSearch);
    m_frame->OnCommand(ID_FRESH);
    EXPECT_TRUE(m_forum.calls.isEmpty());
    EXPECT_EQ(m_accounts.calls.size(), 2);
    EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join('|').toStdString();
}

// With nothing selected, Ask, Answer and Search are each refused without any forum call. On the
// search tab, Search runs a title search with empty text, ByTitle(1,,1).
TEST_F(RoutingTest, ask_answer_and_search_need_their_selection) {
    const std::pair<int, const char*> refusals[] = {
        {ID_ASK, "Please select a category then ask question!"},
        {ID_ANSWER, "Please select a question, then click reply button!"},
        {ID_SEARCH_THREAD, "Please select search panel,then choose a category to search!"},
    };
    for (const auto& [command, refusal] : refusals) {
        m_boxes.clear();
        EXPECT_TRUE(m_frame->OnCommand(command));
        EXPECT_EQ(m_boxes.texts(), QStringList{QString::fromLatin1(refusal)});
    }
    EXPECT_TRUE(m_forum.calls.isEmpty());
    showTab(kPanelSearch);
    EXPECT_TRUE(m_frame->OnCommand(ID_SEARCH_THREAD));
    EXPECT_EQ(m_forum.calls, QStringList{QStringLiteral("ByTitle(1,,1)")});
}

// A cancelled question dialog sends nothing. A filled one (title field 1036, content 1038, then
// OK) posts with user 42 and column 3 and confirms. It then reloads the experts and the column,
// and refreshes the user with two account calls.
TEST_F(RoutingTest, a_sent_question_refreshes_the_user_and_reloads_the_forum) {
    selection().CurrentColumnId = 3;
    m_forum.listFallback = ThreadPage{
        QStringLiteral("<NewDataSet><ForumPosts><ID>1</ID></ForumPosts></NewDataSet>"), 1};
    whenModalShown<CAddPostDlg>([](CAddPostDlg& dialog) { dialog.reject(); });
    EXPECT_TRUE(m_frame->OnCommand(ID_ASK));
    EXPECT_TRUE(m_boxes.texts().isEmpty());
    EXPECT_TRUE(m_forum.calls.isEmpty());

    whenModalShown<CAddPostDlg>([](CAddPostDlg& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("1036"))->setText(QStringLiteral("Disk"));
        dialog.findChild<ContentEdit*>(QStringLiteral("1038"))
            ->setPlainText(QStringLiteral("Full"));
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    EXPECT_TRUE(m_frame->OnCommand(ID_ASK));
    EXPECT_EQ(m_boxes.texts(), QStringList{QStringLiteral("Post thread successfully ......")});
    EXPECT_EQ(m_forum.calls, QStringList({QStringLiteral("Post(42,Disk,3,50,Full)"),
                                          QStringLiteral("GetExpertListOnline(1)"),
                                          QStringLiteral("List(1,3,42,1)")}));
    EXPECT_EQ(m_accounts.calls.size(), 2);
}

// Even on the search tab with SearchPostId 77, the reply goes to CurrentPostId 120. The thread is
// fetched first, then the reply is sent with user 42 and column 3, and the user is refreshed.
TEST_F(RoutingTest, a_sent_reply_answers_the_forum_thread_from_any_tab) {
    selection().CurrentColumnId = 3;
    selection().CurrentPostId = 120;
    selection().SearchPostId = 77;
    showTab(kPanelSearch);
    whenModalShown<CAddReplyDlg>([](CAddReplyDlg& dialog) {
        dialog.findChild<ContentEdit*>(QStringLiteral("1046"))->setPlainText(QStringLiteral("Yes"));
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    EXPECT_TRUE(m_frame->OnCommand(ID_ANSWER));
    EXPECT_EQ(m_boxes.texts(),
              QStringList{QStringLiteral("Post reply thread successfully ......")});
    EXPECT_EQ(m_forum.calls,
              QStringList({QStringLiteral("Thread(120)"), QStringLiteral("Reply(120,42,3,Yes)")}));
    EXPECT_EQ(m_accounts.calls.size(), 2);
}

// Each command opens exactly one URL: the service URL followed by the command's path.
TEST_F(RoutingTest, web_pages_open_on_the_service_host) {
    const std::pair<int, const char*> pages[] = {
        {ID_GET_POINTS, "/Kestrix/GetPoints.htm"},
        {ID_HOME, "/"},
        {ID_HELP, "/Kestrix/Help.htm"},
        {ID_DOWNLOAD, "/Kestrix/Download.htm"},
        {ID_ADMIN, "/Lumora/Web/Admin/login.aspx"},
    };
    for (const auto& [command, path] : pages) {
        m_urls.clear();
        EXPECT_TRUE(m_frame->OnCommand(command)) << path;
        EXPECT_EQ(m_urls.urls(), QStringList{platform::serviceUrl() + QString::fromLatin1(path)});
    }
}

// Outside the chat tab the command is refused. On the chat tab with no partner selected, it fails
// for lack of a receiver and makes no chat call.
TEST_F(RoutingTest, send_chat_needs_the_chat_tab) {
    EXPECT_TRUE(m_frame->OnCommand(ID_SEND_CHAT));
    EXPECT_EQ(m_boxes.texts(),
              QStringList{
                  QStringLiteral("Please select chat panel,then write you chat message to send!")});
    showTab(kPanelChat);
    m_boxes.clear();
    m_frame->OnCommand(ID_SEND_CHAT);
    EXPECT_EQ(m_boxes.texts(), QStringList{QStringLiteral("Failed to send message, no receiver!")});
    EXPECT_TRUE(m_chat.calls.isEmpty());
}

// Opening the chat tab loads partners only once OwnPostId is set, fetching experts and then
// repliers for that post. Fresh on the chat tab polls the user's messages and makes no forum call.
TEST_F(RoutingTest, chat_tab_loads_the_partners_of_the_own_thread_and_fresh_polls) {
    showTab(kPanelChat);
    EXPECT_TRUE(m_chat.calls.isEmpty());
    showTab(kPanelSoftware);
    selection().OwnPostId = 55;
    showTab(kPanelChat);
    EXPECT_EQ(m_chat.calls, QStringList({QStringLiteral("GetExpertListOnlineByPostID(55)"),
                                         QStringLiteral("GetReplierListOnlineByPostID(55)")}));
    m_chat.calls.clear();
    m_frame->OnCommand(ID_FRESH);
    EXPECT_EQ(m_chat.calls, QStringList{QStringLiteral("GetMessage(42)")});
    EXPECT_TRUE(m_forum.calls.isEmpty());
    EXPECT_TRUE(m_boxes.texts().isEmpty());
}

// User Information fetches the user's scores and shows the name in label 1001. Clicking an expert
// on the program forum opens Expert Information, whose label 1055 shows the specialty text for
// that expert's record.
TEST_F(RoutingTest, user_info_and_expert_clicks_open_their_dialogs) {
    closeNextDialog(1001);
    EXPECT_TRUE(m_frame->commandAction(ID_USER_INFO)->isEnabled());
    EXPECT_TRUE(m_frame->OnCommand(ID_USER_INFO));
    EXPECT_EQ(m_dialogs,
              QStringList({QStringLiteral("User Information"), QStringLiteral("alice")}));
    EXPECT_EQ(m_chat.calls, QStringList{QStringLiteral("GetUserScoresByUserID(42)")});

    m_dialogs.clear();
    m_forum.experts = QStringLiteral(
        "<NewDataSet><User><ID>9</ID><UserName>eve</UserName><NickName>Eve</NickName><X/>"
        "<Face>3</Face><Credit>90</Credit><Level>2</Level><Specialty>41</Specialty></User></"
        "NewDataSet>");
    CPageForum* program = m_frame->view()->tabCtrl()->forumPanel(kPanelProgram);
    program->LoadExperts();
    closeNextDialog(1055);
    emit program->expertClicked(0);
    EXPECT_EQ(
        m_dialogs,
        QStringList({QStringLiteral("Expert Information"),
                     QStringLiteral("Programming - Web & Graphic Design - Graphics Design")}));
}

} // namespace
