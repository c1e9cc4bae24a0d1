/*
 * Tests CMainFrame creation, status panes, refresh, exit paths, tray menu, toolbar, menus and tabs
 * against a real HTTP endpoint. A CannedSoapPeer on a loopback port answers account calls using
 * HealthyServer, and KESTRIX_SERVICE_URL points the frame at it. Forum and chat services come from
 * fakes, message boxes are captured by a recorder, and each frame gets a RecordingNotifyShell that
 * notes tray calls and balloons. Failure cases point the URL at a loopback port with no listener.
 * A last test checks the about dialog on its own.
 */
#include "CannedSoapPeer.h"
#include "FakeChatService.h"
#include "FakeForumService.h"
#include "RecordingNotifyShell.h"
#include "app/frame/CAboutDlg.h"
#include "app/frame/CKestrixView.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CMenuBar.h"
#include "app/frame/CPanelTabCtrl.h"
#include "controls/CNotifyIcon.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "res/resource.h"
#include "service/ResultDocument.h"
#include "session/SelectionState.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Text of the box raised when an account call cannot reach the server. It must match the frame's
// text character for character.
const QString kNoResponse = QStringLiteral("The server does'nt response,please try again later.");

// A User record with the given children, field i as <Fi> (field 0 is PKID).
QString userDocument(const QStringList& fields) {
    QString xml = QStringLiteral("<NewDataSet><User>");
    for (int i = 0; i < fields.size(); ++i) {
        const QString tag = i == 0 ? QStringLiteral("PKID") : QStringLiteral("F%1").arg(i);
        // Values are inserted as they are, without escaping. An empty field yields an empty
        // element such as <F6></F6>.
        xml += QStringLiteral("<%1>%2</%1>").arg(tag, fields[i]);
    }
    return xml + QStringLiteral("</User></NewDataSet>");
}

// Builds 18 fields, indexes 0 to 17, so that F17 exists. The slots that are not set stay empty
// strings, which gives empty elements in the document.
QStringList fullUser(const QString& credit, const QString& points, const QString& role,
                     const QString& level) {
    QStringList fields(18);
    fields[0] = QStringLiteral("42");
    fields[1] = QStringLiteral("alice");
    fields[2] = QStringLiteral("secret");
    fields[3] = QStringLiteral("Ally");
    fields[4] = QStringLiteral("3");
    fields[5] = points;
    fields[7] = credit;
    fields[15] = role;
    fields[17] = level;
    return fields;
}

// The user document travels as text inside a SOAP result element, so its markup must be
// HTML-escaped; for example, < becomes &lt;.
std::string escaped(const QString& xml) {
    return xml.toHtmlEscaped().toStdString();
}

// The script of a healthy server: a user document and an online count.
struct HealthyServer {
    // These are atomics because the peer's thread runs the script while the test thread changes
    // the values between calls.
    std::atomic<int> online{7};
    std::atomic<int> credit{75};
    std::atomic<int> delayMs{0};

    std::string operator()(const std::string& operation) const {
        // A test can set delayMs to make every reply slow; the slow-server test uses this to check
        // that the window keeps handling events.
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
        // The Online pane shows totalCount, so online 7 gives Online:7. The result element holds
        // only a tiny escaped document.
        if (operation == "GetUserListOnline")
            return CannedSoapPeer::envelope(operation, "<GetUserListOnlineResult>&lt;x/&gt;</"
                                                       "GetUserListOnlineResult><totalCount>" +
                                                           std::to_string(online) +
                                                           "</totalCount>");
        if (operation == "GetUserByUserName")
            return CannedSoapPeer::envelope(
                operation,
                "<GetUserByUserNameResult>" +
                    escaped(userDocument(fullUser(QString::number(credit), QStringLiteral("300"),
                                                  QStringLiteral("3"), QStringLiteral("5")))) +
                    "</GetUserByUserNameResult>");
        if (operation == "SetUserOffline")
            return CannedSoapPeer::envelope(operation,
                                            "<SetUserOfflineResult>true</SetUserOfflineResult>");
        // Any other operation gets an empty body, which the peer answers as a fault with status
        // 500.
        return std::string();
    }
};

// A loopback address where nobody listens.
QString closedPortUrl() {
    // Binding to port 0 lets the system pick a free port, and getsockname reads it back. Closing
    // the socket then leaves that port with no listener, so connections to it are refused.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return QStringLiteral("http://127.0.0.1:%1").arg(ntohs(address.sin_port));
}

class MainFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        images::initResources();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // The old service URL is saved so TearDown can restore it, and each test starts against the
    // healthy peer.
    void SetUp() override {
        selection() = SelectionState{};
        setForumServices(m_forum.factory());
        setChatServices(m_chat.factory());
        m_previousUrl = qgetenv("KESTRIX_SERVICE_URL");
        useServer(m_peer.url());
    }

    void TearDown() override {
        qputenv("KESTRIX_SERVICE_URL", m_previousUrl);
        setForumServices({});
        setChatServices({});
    }

    static void useServer(const QString& url) { qputenv("KESTRIX_SERVICE_URL", url.toUtf8()); }

    // The shell is created for each frame. m_shell keeps a raw pointer that is replaced on every
    // call, so it always refers to the latest frame's shell.
    std::unique_ptr<CMainFrame> makeFrame(const QString& document) {
        m_shell = new RecordingNotifyShell;
        return std::make_unique<CMainFrame>(document, nullptr, m_shell);
    }

    FakeForum m_forum;
    FakeChat m_chat;
    HealthyServer m_server;
    // Declared after m_server, so the server exists before the peer's thread can call it. Because
    // members are destroyed in reverse order, the peer and its thread go away before the server
    // does.
    CannedSoapPeer m_peer{[this](const std::string& operation) { return m_server(operation); }};
    // Collects the text, caption and icon of each message box raised during a test, without
    // showing it.
    platform::MessageBoxRecorder m_boxes;
    RecordingNotifyShell* m_shell = nullptr;
    QByteArray m_previousUrl;
};

// Identity fields come straight from the user document. The Online pane comes from the single
// GetUserListOnline call made during creation, and the level pane holds an image of the level
// size.
TEST_F(MainFrameTest, panes_and_identity_come_from_user_document) {
    ASSERT_TRUE(m_peer.listening());
    auto frame = makeFrame(userDocument(fullUser("75", "150", "3", "10")));
    ASSERT_TRUE(frame->created());
    EXPECT_TRUE(m_boxes.texts().isEmpty());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kestrix 2005"));
    const LoginIdentity identity = frame->identity();
    EXPECT_EQ(identity.userId, 42);
    EXPECT_EQ(identity.userName, QStringLiteral("alice"));
    EXPECT_EQ(identity.password, QStringLiteral("secret"));
    EXPECT_EQ(identity.nickName, QStringLiteral("Ally"));
    EXPECT_EQ(identity.credit, 75);
    EXPECT_EQ(identity.points, 150);
    EXPECT_EQ(identity.role, 3);
    EXPECT_EQ(identity.level, 10);
    EXPECT_EQ(frame->paneText(0), QStringLiteral("Ready"));
    EXPECT_EQ(frame->paneText(CMainFrame::PaneUser), QStringLiteral("User:alice"));
    EXPECT_EQ(frame->paneText(CMainFrame::PaneNick), QStringLiteral("Nickname:Ally"));
    EXPECT_EQ(frame->paneText(CMainFrame::PaneCredit), QStringLiteral("Credit:75"));
    EXPECT_EQ(frame->paneText(CMainFrame::PanePoints), QStringLiteral("Points:150"));
    EXPECT_EQ(frame->paneText(CMainFrame::PaneOnline), QStringLiteral("Online:7"));
    EXPECT_EQ(frame->pane(CMainFrame::PaneLevel)->pixmap().size(), images::kLevelImageSize);
    EXPECT_EQ(m_peer.count("GetUserListOnline"), 1);
    // Creating a frame makes it the global MainFrameInterface instance.
    EXPECT_EQ(MainFrameInterface::instance(), frame.get());
}

// Levels 0 and 11 lie outside 1 to 10, so the level pane has no pixmap.
TEST_F(MainFrameTest, level_outside_one_to_ten_shows_no_picture) {
    for (const char* level : {"0", "11"}) {
        auto frame = makeFrame(userDocument(fullUser("75", "150", "3", level)));
        EXPECT_TRUE(frame->pane(CMainFrame::PaneLevel)->pixmap().isNull()) << level;
    }
}

// Only fields 0 to 9 are sent. Credit (F7) is still read, while role (F15) and level (F17) are
// missing and become 0, so no level picture is shown.
TEST_F(MainFrameTest, short_user_record_leaves_later_members_empty) {
    QStringList fields = fullUser("75", "150", "5", "5").mid(0, 10);
    auto frame = makeFrame(userDocument(fields));
    ASSERT_TRUE(frame->created());
    EXPECT_EQ(frame->identity().credit, 75);
    EXPECT_EQ(frame->identity().role, 0);
    EXPECT_EQ(frame->identity().level, 0);
    EXPECT_TRUE(frame->pane(CMainFrame::PaneLevel)->pixmap().isNull());
}

// The unclosed PKID element makes the document unparsable. Creation stops with kDocumentLoadFailed
// before any server call is made.
TEST_F(MainFrameTest, malformed_user_document_fails_creation) {
    auto frame = makeFrame(QStringLiteral("<User><PKID>1</User>"));
    EXPECT_FALSE(frame->created());
    EXPECT_EQ(m_boxes.texts(), QStringList{QString::fromLatin1(kDocumentLoadFailed)});
    EXPECT_EQ(m_peer.count("GetUserListOnline"), 0);
}

// A refused connection shows kNoResponse once, captioned with the program name and no icon. The
// Online pane is left without a number, and creation still completes.
TEST_F(MainFrameTest, online_count_failure_is_reported_and_creation_goes_on) {
    useServer(closedPortUrl());
    auto frame = makeFrame(userDocument(fullUser("75", "150", "3", "5")));
    EXPECT_TRUE(frame->created());
    ASSERT_EQ(m_boxes.requests().size(), 1u);
    EXPECT_EQ(m_boxes.requests()[0].text, kNoResponse);
    EXPECT_EQ(m_boxes.requests()[0].caption, QStringLiteral("Kestrix 2005"));
    EXPECT_EQ(m_boxes.requests()[0].icon, platform::MessageIcon::None);
    EXPECT_EQ(frame->paneText(CMainFrame::PaneOnline), QStringLiteral("Online:"));
    EXPECT_EQ(frame->paneText(CMainFrame::PaneUser), QStringLiteral("User:alice"));
}

// A refresh takes credit and points from a fresh GetUserByUserName (points become the server's
// 300) and the count from GetUserListOnline, while role and level keep their values from creation.
// A failed refresh reports once and leaves the panes as they were.
TEST_F(MainFrameTest, refresh_updates_credit_points_and_online_only) {
    auto frame = makeFrame(userDocument(fullUser("75", "150", "3", "10")));
    m_server.credit = 80;
    m_server.online = 9;
    frame->RefreshUserInfo();
    EXPECT_TRUE(m_boxes.texts().isEmpty());
    EXPECT_EQ(frame->paneText(CMainFrame::PaneCredit), QStringLiteral("Credit:80"));
    EXPECT_EQ(frame->paneText(CMainFrame::PanePoints), QStringLiteral("Points:300"));
    EXPECT_EQ(frame->paneText(CMainFrame::PaneOnline), QStringLiteral("Online:9"));
    EXPECT_EQ(frame->identity().level, 10);
    EXPECT_EQ(frame->identity().role, 3);

    useServer(closedPortUrl());
    frame->RefreshUserInfo();
    EXPECT_EQ(m_boxes.texts(), QStringList{kNoResponse});
    EXPECT_EQ(frame->paneText(CMainFrame::PaneCredit), QStringLiteral("Credit:80"));
    EXPECT_EQ(frame->paneText(CMainFrame::PaneOnline), QStringLiteral("Online:9"));
}

// Three exit paths are tried: close, the Exit command, and Exit from the tray's context menu. Each
// sends exactly one SetUserOffline, so the peer's count grows by one per path, and each ends with
// the tray icon deleted. The extra close() after each path must not send a second call.
TEST_F(MainFrameTest, every_exit_path_marks_user_offline_once) {
    const std::vector<std::function<void(CMainFrame&, RecordingNotifyShell&)>> paths{
        [](CMainFrame& frame, RecordingNotifyShell&) { frame.close(); },
        [](CMainFrame& frame, RecordingNotifyShell&) {
            frame.commandAction(ID_APP_EXIT)->trigger();
        },
        [](CMainFrame& frame, RecordingNotifyShell& shell) {
            frame.notifyIcon()->OnTrayNotification(IDR_MAINFRAME, TrayActivation::Context);
            ASSERT_TRUE(shell.poppedUp);
            // The tray popup ends with Exit, identified by its object name, which is the decimal
            // command id.
            QAction* exit = shell.poppedUp->actions().last();
            ASSERT_EQ(exit->objectName(), QString::number(ID_APP_EXIT));
            exit->trigger();
        },
    };
    for (size_t path = 0; path < paths.size(); ++path) {
        auto frame = makeFrame(userDocument(fullUser("75", "150", "3", "5")));
        frame->show();
        paths[path](*frame, *m_shell);
        frame->close();
        EXPECT_FALSE(frame->isVisible()) << path;
        EXPECT_EQ(m_peer.count("SetUserOffline"), static_cast<int>(path) + 1) << path;
        EXPECT_EQ(m_shell->calls.back(), RecordingNotifyShell::Call::Delete) << path;
    }
}

// RefreshUserInfo waits 300 ms for the peer while events keep running: the ticker fires, and the
// queued close is delivered during the call. That close does not take effect until the refresh
// returns, so the window stays visible and no SetUserOffline has been sent yet. Processing events
// afterwards completes the close.
TEST_F(MainFrameTest, slow_server_keeps_window_alive_and_close_waits_for_the_call) {
    auto frame = makeFrame(userDocument(fullUser("75", "150", "3", "5")));
    frame->show();
    m_server.delayMs = 300;
    m_server.online = 12;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    // Queued with zero delay, so it runs inside RefreshUserInfo's wait rather than immediately.
    QTimer::singleShot(0, frame.get(), [&] { frame->close(); });

    frame->RefreshUserInfo();
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->paneText(CMainFrame::PaneOnline), QStringLiteral("Online:12"));
    EXPECT_EQ(m_peer.count("SetUserOffline"), 0);

    m_server.delayMs = 0;
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
    // A second close after the window is already hidden must not send another offline call, so the
    // count stays at 1.
    frame->close();
    EXPECT_EQ(m_peer.count("SetUserOffline"), 1);
    EXPECT_TRUE(m_boxes.texts().isEmpty());
}

// The tray context menu mirrors the File popup, with Save Thread as its default action. A double
// click runs that default action.
TEST_F(MainFrameTest, tray_menu_is_file_popup_and_double_click_saves_thread) {
    auto frame = makeFrame(userDocument(fullUser("75", "150", "3", "5")));
    frame->notifyIcon()->OnTrayNotification(IDR_MAINFRAME, TrayActivation::Context);
    ASSERT_TRUE(m_shell->poppedUp);
    QStringList items;
    for (QAction* action : m_shell->poppedUp->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items,
              (QStringList{"Save Thread\tCtrl+S(&S)", "Save Chat\tCtrl+C(&C)", "-",
                           "Print Thread\tCtrl+P(&P)", "Preview\tCtrl+V(&V)", "-", "Exit(&X)"}));
    EXPECT_EQ(m_shell->poppedUp->defaultAction(), m_shell->poppedUp->actions().first());

    int saves = 0;
    // Replacing the view's handler for ID_SAVE_THREAD makes the double click observable without
    // saving anything.
    frame->view()->setCommandHandler(ID_SAVE_THREAD, [&saves] { ++saves; });
    frame->notifyIcon()->OnTrayNotification(IDR_MAINFRAME, TrayActivation::DoubleClick);
    EXPECT_EQ(saves, 1);
}

// For both roles, frame, view and forum commands start enabled, and thread commands start
// disabled. Admin is enabled for role 3 and disabled for role 4.
TEST_F(MainFrameTest, later_commands_stay_disabled_and_admin_follows_role) {
    struct Case {
        const char* role;
        bool adminEnabled;
    };
    for (const Case& c : {Case{"3", true}, Case{"4", false}}) {
        auto frame = makeFrame(userDocument(fullUser("75", "150", c.role, "5")));
        for (int id : {ID_APP_EXIT, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_APP_ABOUT})
            EXPECT_TRUE(frame->commandAction(id)->isEnabled()) << id;
        for (int id : {ID_MY_QUESTIONS, ID_FRESH, ID_HOME, ID_ASK})
            EXPECT_TRUE(frame->commandAction(id)->isEnabled()) << id;
        for (int id : {ID_SAVE_THREAD, ID_EMAIL})
            EXPECT_FALSE(frame->commandAction(id)->isEnabled()) << id;
        EXPECT_EQ(frame->commandAction(ID_ADMIN)->isEnabled(), c.adminEnabled) << c.role;
    }
}

// Each toggle flips both the bar's visibility and its action's check. The frame is shown first so
// that isVisible reflects the toggle.
TEST_F(MainFrameTest, bar_toggles_hide_bars_and_clear_checks) {
    auto frame = makeFrame(userDocument(fullUser("75", "150", "3", "5")));
    frame->show();
    EXPECT_TRUE(frame->commandAction(ID_VIEW_STATUS_BAR)->isChecked());
    EXPECT_TRUE(frame->OnCommand(ID_VIEW_STATUS_BAR));
    EXPECT_FALSE(frame->statusBar()->isVisible());
    EXPECT_FALSE(frame->commandAction(ID_VIEW_STATUS_BAR)->isChecked());
    EXPECT_TRUE(frame->OnCommand(ID_VIEW_TOOLBAR));
    EXPECT_FALSE(frame->toolBar()->isVisible());
    EXPECT_FALSE(frame->commandAction(ID_VIEW_TOOLBAR)->isChecked());
    EXPECT_TRUE(frame->OnCommand(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(frame->toolBar()->isVisible());
    EXPECT_TRUE(frame->commandAction(ID_VIEW_TOOLBAR)->isChecked());
}

// Toolbar actions are listed by object name, which is the command id, with 0 for separators, and
// must appear in exactly this order.
TEST_F(MainFrameTest, toolbar_and_menus_follow_command_order) {
    auto frame = makeFrame(userDocument(fullUser("75", "150", "3", "5")));
    QStringList buttons;
    for (QAction* action : frame->toolBar()->actions())
        buttons << (action->isSeparator() ? QStringLiteral("0") : action->objectName());
    EXPECT_EQ(buttons.join(','), QStringLiteral("57603,32814,0,32790,32791,0,32792,32793,0,32796,"
                                                "32797,32798,0,32794,32795,32807,0,32809,32808,"
                                                "32811,32810"));
    QStringList titles;
    for (QAction* popup : frame->menuBar()->actions())
        titles << popup->text();
    EXPECT_EQ(titles, (QStringList{"File(&F)", "Edit(&E)", "Info(&I)", "View(&V)", "Option(&O)",
                                   "Tool(&T)", "Help(&H)"}));
    // Save Thread carries a status tip, a tool tip and Ctrl+S. Save Chat has no shortcut, even
    // though its tray menu text shows Ctrl+C.
    QAction* save = frame->commandAction(ID_SAVE_THREAD);
    EXPECT_EQ(save->statusTip(), QStringLiteral("Save the thread that you are viewing"));
    EXPECT_EQ(save->toolTip(), QStringLiteral("Save Thread"));
    EXPECT_EQ(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(frame->commandAction(ID_SAVE_CHAT)->shortcut().isEmpty());
}

// A chat notice raises a four-second information balloon. When the chat panel is already current,
// nothing more is shown.
TEST_F(MainFrameTest, chat_notice_shows_information_balloon) {
    auto frame = makeFrame(userDocument(fullUser("75", "150", "3", "5")));
    frame->ShowChatNotice();
    ASSERT_EQ(m_shell->balloons.size(), 1u);
    EXPECT_EQ(m_shell->balloons[0].text,
              QStringLiteral("Someone send chat message to you, please select chat panel to "
                             "view the content!"));
    EXPECT_EQ(m_shell->balloons[0].title, QStringLiteral("Chat Message"));
    EXPECT_EQ(m_shell->balloons[0].timeoutMs, 4000);
    EXPECT_EQ(m_shell->balloons[0].icon, BalloonIcon::Information);

    selection().CurrentPanel = kPanelChat;
    frame->ShowChatNotice();
    EXPECT_EQ(m_shell->balloons.size(), 1u);
}

// Pressing Alt alone puts the menu bar in keyboard state, and releasing it leaves that state.
TEST_F(MainFrameTest, alt_key_puts_menu_bar_in_keyboard_state) {
    auto frame = makeFrame(userDocument(fullUser("75", "150", "3", "5")));
    frame->show();
    auto* bar = qobject_cast<CMenuBar*>(frame->menuBar());
    ASSERT_NE(bar, nullptr);
    QTest::keyPress(frame.get(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(bar->keyboardState());
    QTest::keyRelease(frame.get(), Qt::Key_Alt);
    EXPECT_FALSE(bar->keyboardState());
}

// Tab labels are padded with spaces. Clicking tab 4 sets CurrentPanel to 4 and shows the chat
// page. Clicking the same tab again emits no second panelChanged. The panels share one geometry.
TEST_F(MainFrameTest, clicking_tabs_switches_panels_once) {
    auto frame = makeFrame(userDocument(fullUser("75", "150", "3", "5")));
    frame->show();
    CPanelTabCtrl* tabs = frame->view()->tabCtrl();
    QStringList labels;
    for (int i = 0; i < tabs->tabBar()->count(); ++i)
        labels << tabs->tabBar()->tabText(i);
    EXPECT_EQ(labels, (QStringList{" Software ", " Hardware ", " Game ", " Program ", " Chat ",
                                   " Search "}));
    QSignalSpy changes(tabs, &CPanelTabCtrl::panelChanged);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(4).center());
    EXPECT_EQ(selection().CurrentPanel, 4);
    EXPECT_TRUE(tabs->panel(4)->isVisible());
    EXPECT_FALSE(tabs->panel(0)->isVisible());
    EXPECT_EQ(tabs->panel(4)->objectName(), QStringLiteral("CPageMsgs"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(4).center());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(tabs->panel(0)->geometry(), tabs->panel(5)->geometry());
}

} // namespace

namespace {

// The about dialog names the program in one of its labels, and its OK button, named 1, accepts the
// dialog.
TEST(CAboutDlg, names_the_program_and_closes_with_ok) {
    CAboutDlg about;
    QStringList texts;
    for (QLabel* label : about.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.join('\n').contains(QStringLiteral("Kestrix 2005")));
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("1"));
    ASSERT_NE(ok, nullptr);
    about.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

} // namespace
