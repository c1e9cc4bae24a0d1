/*
 * Drives the main frame's thread, e-mail, network-setting and chat-saving commands against fake
 * forum, chat and account services. It checks the message boxes each command raises, the status
 * text shown while each box is up, and the files the commands leave behind. Each test builds a
 * fresh CMainFrame inside a temporary home, which serves as both the working directory and
 * XDG_CONFIG_HOME, so any settings written land where the test can read them. A replaced
 * message-box handler answers every box with Ok and records its text together with status pane 0.
 * TearDown restores the handler, drops the frame, clears the service factories and puts the
 * working directory back.
 */
#include "FakeAccountService.h"
#include "FakeChatService.h"
#include "FakeForumService.h"
#include "ModalDialogs.h"

#include "app/frame/CKestrixView.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CPanelTabCtrl.h"
#include "chat/CPageMsgs.h"
#include "extras/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "res/ImagePaths.h"
#include "res/resource.h"
#include "session/SelectionState.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// User document given to every frame. PKID 42 is the user id, F1 and F2 are the name and password,
// F3 is the nickname, F7 is credit, F5 is points, F15 is the role (3) and F17 is the level,
// matching the identity fields the main frame tests check.
const QString kUser = QStringLiteral(
    "<NewDataSet><User><PKID>42</PKID><F1>alice</F1><F2>secret</F2><F3>Ally</F3><F4/>"
    "<F5>120</F5><F6/><F7>75</F7><F8/><F9/><F10/><F11/><F12/><F13/><F14/><F15>3</F15><F16/>"
    "<F17>4</F17></User></NewDataSet>");

// Presses a button of the modal dialog that the next command opens.
void pressInNextDialog(int button) {
    // Must be armed before the command that opens the dialog, because OnCommand does not return
    // until the dialog closes. The button is found by its object name, which is the decimal
    // command id, so IDOK and IDCANCEL select the children named after those ids.
    whenModalShown<QDialog>([button](QDialog& dialog) {
        dialog.findChild<QPushButton*>(QString::number(button))->click();
    });
}

class ExtrasRoutingTest : public ::testing::Test {
protected:
    // Runs once for the whole suite. It loads the image resources and stops the application from
    // quitting whenever a frame window, the last window, is closed.
    static void SetUpTestSuite() {
        images::initResources();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        // Pointing the config home and the working directory at the temporary directory keeps
        // files written by commands, such as UserData.ini, inside it. TearDown undoes both.
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        m_previousDirectory = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_home.path()));
        // selection() returns shared state that outlives each test's frame. Resetting it keeps one
        // test's panel and post ids from leaking into the next.
        selection() = SelectionState{};
        // The fake services are installed before the frame is constructed, and cleared only after
        // it is destroyed in TearDown.
        setForumServices(m_forum.factory());
        setChatServices(m_chat.factory());
        m_frame = std::make_unique<CMainFrame>(kUser, nullptr, nullptr, m_accounts.factory());
        ASSERT_TRUE(m_frame->created());
        // Forgets the forum calls made while the frame was built, so each test sees only the calls
        // its own commands cause.
        m_forum.calls.clear();
        // Each message with the status text shown while it is up.
        m_previousBoxes =
            platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
                m_messages << request.text;
                m_statusDuringMessages << m_frame->paneText(0);
                // Every box is answered with Ok, so no command ever waits on one.
                return platform::MessageResult::Ok;
            });
    }
    // The frame is destroyed before its service factories are cleared and before the working
    // directory and config home are restored.
    void TearDown() override {
        platform::setMessageBoxHandler(m_previousBoxes);
        m_frame.reset();
        setForumServices({});
        setChatServices({});
        QDir::setCurrent(m_previousDirectory);
        qunsetenv("XDG_CONFIG_HOME");
    }

    // Routes a tab change through the tab control's click handler, just as a user click would, so
    // the current panel in the selection follows it.
    void showTab(int index) { m_frame->view()->tabCtrl()->OnTabClicked(index); }
    // Clears both lists together so their entries stay paired one to one: the nth status text
    // belongs to the nth message.
    void clearMessages() {
        m_messages.clear();
        m_statusDuringMessages.clear();
    }

    QTemporaryDir m_home;
    QString m_previousDirectory;
    FakeAccounts m_accounts;
    FakeForum m_forum;
    FakeChat m_chat;
    std::unique_ptr<CMainFrame> m_frame;
    platform::MessageBoxHandler m_previousBoxes;
    QStringList m_messages;
    QStringList m_statusDuringMessages;
};

// Each command is tried twice. On the chat tab with a thread selected, it is refused because of
// the tab. On a forum tab with CurrentPostId -1, it is refused for lack of a thread. Neither path
// calls the forum service, and the status pane ends on Ready.
TEST_F(ExtrasRoutingTest, thread_commands_need_a_panel_with_a_thread) {
    struct Case {
        int command;
        const char* onChat;
        const char* withoutThread;
    };
    const Case cases[] = {
        {ID_SAVE_THREAD,
         "Please select a forum or select search panel,then click a thread to save!",
         "No thread to save, please select a thread to save!"},
        {ID_PRINT_THREAD,
         "Please select a forum or select search panel,then click a thread to print!",
         "No thread to print,please select a thread to print!"},
        {ID_PREVIEW, "Please select a forum or select search panel,then click a thread to preview!",
         "No thread to preview,please select a thread to preview!"},
        {ID_EMAIL, "Please select a thread to send email!",
         "Please select a thread to send email!"},
    };
    for (const Case& c : cases) {
        selection().CurrentPostId = 12;
        showTab(kPanelChat);
        clearMessages();
        EXPECT_TRUE(m_frame->OnCommand(c.command));
        EXPECT_EQ(m_messages, QStringList{QString::fromLatin1(c.onChat)}) << c.command;

        selection().CurrentPostId = -1;
        showTab(kPanelHardware);
        clearMessages();
        EXPECT_TRUE(m_frame->OnCommand(c.command));
        EXPECT_EQ(m_messages, QStringList{QString::fromLatin1(c.withoutThread)}) << c.command;
        showTab(kPanelSoftware);
    }
    EXPECT_TRUE(m_forum.calls.isEmpty());
    EXPECT_EQ(m_frame->paneText(0), QStringLiteral("Ready"));
}

TEST_F(ExtrasRoutingTest, thread_commands_look_at_the_current_panels_own_thread) {
    // Only a search thread: the forum tab passes the first check, then has no thread.
    selection().SearchPostId = 5;
    EXPECT_TRUE(m_frame->OnCommand(ID_SAVE_THREAD));
    EXPECT_TRUE(m_frame->OnCommand(ID_PRINT_THREAD));
    EXPECT_TRUE(m_frame->OnCommand(ID_PREVIEW));
    EXPECT_EQ(m_messages, (QStringList{"No thread to save,please select a thread to save!",
                                       "No thread to print,please select a thread to print!",
                                       "No thread to preview,please select a thread to preview!"}));
    // Save and print set a busy status text before they find no thread, and their boxes appear
    // while that text is up. Preview shows its box with Ready still displayed. In every case the
    // pane returns to Ready afterwards.
    EXPECT_EQ(m_statusDuringMessages,
              (QStringList{"Saving,wait a minute...", "Printing,wait a minute...", "Ready"}));
    EXPECT_EQ(m_frame->paneText(0), QStringLiteral("Ready"));

    // Print and Preview leave the date as the page footer.
    const auto pageSetup = platform::RegistryKey::open(
        platform::RegistryRoot::CurrentUser,
        QStringLiteral("Software\\Microsoft\\Internet Explorer\\PageSetup"));
    ASSERT_TRUE(pageSetup.has_value());
    EXPECT_EQ(pageSetup->queryValue(QStringLiteral("footer"), 16).data, QByteArray("&d\0", 3));
}

// With forum thread 9 selected, e-mail fetches that thread and opens a dialog, which Cancel closes
// without any message. On the search tab, SearchPostId 0 counts as no thread, so the command is
// refused.
TEST_F(ExtrasRoutingTest, email_opens_the_dialog_for_the_current_thread) {
    selection().CurrentPostId = 9;
    selection().SearchPostId = 0;
    pressInNextDialog(IDCANCEL);
    EXPECT_TRUE(m_frame->OnCommand(ID_EMAIL));
    EXPECT_EQ(m_forum.calls, QStringList{QStringLiteral("Thread(9)")});
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();

    showTab(kPanelSearch);
    EXPECT_TRUE(m_frame->OnCommand(ID_EMAIL));
    EXPECT_EQ(m_messages, QStringList{"Please select a thread to send email!"});
}

// Cancel writes nothing. OK writes UserData.ini in the working directory, with CRLF line ends, and
// confirms with a message.
TEST_F(ExtrasRoutingTest, net_setting_confirms_a_saved_setting) {
    pressInNextDialog(IDCANCEL);
    EXPECT_TRUE(m_frame->OnCommand(ID_NET_SETTING));
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_FALSE(QFile::exists(m_home.filePath(QStringLiteral("UserData.ini"))));

    pressInNextDialog(IDOK);
    EXPECT_TRUE(m_frame->OnCommand(ID_NET_SETTING));
    EXPECT_EQ(m_messages, QStringList{"The network setting has been saved!"});
    QFile ini(m_home.filePath(QStringLiteral("UserData.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), QByteArray("[SETUP_OPTION]\r\nSETUP_TYPE=0\r\n"));
}

// Outside the chat tab the command is refused. On the chat tab it asks for a file through
// SaveFileRecorder, which returns the queued path as the chosen file.
TEST_F(ExtrasRoutingTest, save_chat_writes_the_conversation_as_rtf) {
    EXPECT_TRUE(m_frame->OnCommand(ID_SAVE_CHAT));
    EXPECT_EQ(m_messages, QStringList{"Please select the chat panel,then save the chat message!"});

    // An empty conversation leaves an empty file.
    showTab(kPanelChat);
    clearMessages();
    extras::SaveFileRecorder files;
    const QString path = m_home.filePath(QStringLiteral("chat.rtf"));
    files.queueAnswer(path);
    EXPECT_TRUE(m_frame->OnCommand(ID_SAVE_CHAT));
    ASSERT_EQ(files.requests().size(), 1u);
    // The proposed name is today's date as yyyy-MM-dd followed by .rtf.
    EXPECT_EQ(files.requests().front().defaultName,
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + ".rtf");
    EXPECT_EQ(files.requests().front().filter, QStringLiteral("rtf文件(*.rtf)"));
    // The file is still created, empty, even though the save reports blank content.
    EXPECT_EQ(m_messages, QStringList{"Failed to save message, the chat content is blank!"});
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile(path).size(), 0);

    // One message from bob is fed through the chat panel's poll, so the panel holds it as received
    // content before the save.
    m_chat.messages = {QStringLiteral(
        "<NewDataSet><Message><F0>7</F0><F1>Try {safe} mode</F1><F2>bob</F2><F3>Bobby</F3>"
        "<F4>3</F4><F5>10</F5><F6>2006-03-07 10:00:00</F6></Message></NewDataSet>")};
    m_frame->view()->tabCtrl()->chatPanel()->PollMessages();
    clearMessages();
    files.queueAnswer(path);
    EXPECT_TRUE(m_frame->OnCommand(ID_SAVE_CHAT));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
    QFile rtf(path);
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray content = rtf.readAll();
    // The RTF holds a two-colour table. The header line, in colour 2, carries the sender, nickname
    // and time. The body follows in colour 1, with braces escaped as \{ and \}.
    EXPECT_TRUE(content.startsWith("{\\rtf1")) << content.data();
    EXPECT_TRUE(content.contains("{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"));
    EXPECT_TRUE(content.contains("\\cf2 FROM \\u12304?bob(Bobby)\\u12305?(2006-03-07 10:00:00)"
                                 "\\par\r\n\\par\r\n\\cf1 Try \\{safe\\} mode\\par\r\n\\par\r\n}"))
        << content.data();
}

} // namespace
