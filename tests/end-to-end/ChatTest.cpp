/*
 * Runs two chat clients in one process against a freshly started server and checks chat messages,
 * notification balloons and the user and expert dialogs end to end. Each Client bundles a main
 * frame, its recording notification shell and a saved copy of the process-wide selection. use()
 * swaps that copy in and out, so only the acting client's selection is live. Polls run when tick()
 * delivers the chat panel's own timer event, so a test decides exactly when each client fetches.
 * closeNextDialog must be called before the command that opens the dialog, because that command
 * blocks until the dialog is closed.
 */
#include "LumoraServerProcess.h"
#include "RecordingNotifyShell.h"

#include "app/frame/CKestrixView.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CPanelTabCtrl.h"
#include "chat/CPageMsgs.h"
#include "controls/COutBarCtrl.h"
#include "forum/CPageForum.h"
#include "forum/ThreadBoard.h"
#include "forum/ThreadListView.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "res/resource.h"
#include "service/ResultDocument.h"
#include "session/LumoraAccountService.h"
#include "session/LumoraChatService.h"
#include "session/SelectionState.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

namespace {

// Poll interval for the modal dialog watch; short enough that a blocked test waits only briefly
// after the dialog appears.
constexpr int kDialogCheckMs = 10;

// The balloon text is compared verbatim, spelling included, so it must match what the chat panel
// produces character for character.
const QString kChatNotice =
    QStringLiteral("Someone send chat message to you, please select chat panel to view the "
                   "content!");

/** One person's client: his main window, its notification area and what he selected. Both
 *  clients share the process, so each keeps its own selection while the other acts. */
struct Client {
    // Records the balloons this client's frame raises instead of showing them; tests read its
    // balloons list.
    RecordingNotifyShell* shell = nullptr;
    std::unique_ptr<CMainFrame> frame;
    // Holds this client's selection while the other client is acting; it is live only while the
    // client is current.
    SelectionState selection;

    CPageMsgs* chat() const { return frame->view()->tabCtrl()->chatPanel(); }
    void showTab(int index) const { frame->view()->tabCtrl()->OnTabClicked(index); }
    // Delivers a timer event carrying the panel's own poll timer id straight to the panel. The
    // poll then runs synchronously, and the test does not wait for the real interval.
    void tick() const {
        QTimerEvent event(chat()->pollTimerId());
        QCoreApplication::sendEvent(chat(), &event);
    }
};

class ChatEndToEndTest : public ::testing::Test {
protected:
    // Image resources must be registered before any frame is built. Turning off
    // quit-on-last-window keeps closed dialogs and frames from ending the application between
    // tests.
    static void SetUpTestSuite() {
        images::initResources();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // The selection is process-wide, so it is reset here; otherwise one test would inherit
    // another's current post. The URL variable is set after the server starts, because the
    // services read it to reach this server.
    void SetUp() override {
        selection() = SelectionState{};
        ASSERT_TRUE(m_server.start());
        qputenv("KESTRIX_SERVICE_URL", m_server.url().toUtf8());
    }

    // Logs a user in as start-up does and opens his main window.
    std::unique_ptr<Client> login(const QString& userName, const QString& password) {
        // The client becomes current before its frame is built, so anything the frame writes into
        // the selection at start-up lands in the live copy.
        auto client = std::make_unique<Client>();
        use(*client);
        LumoraAccountService accounts;
        // A failed sign-in yields an empty document. Callers catch this through frame->created()
        // rather than here.
        const QString document = accounts.getUserByUserName(userName, password).value_or(QString());
        client->shell = new RecordingNotifyShell;
        client->frame = std::make_unique<CMainFrame>(document, nullptr, client->shell);
        client->frame->resize(1200, 800);
        client->frame->show();
        return client;
    }

    // Makes a client the one that acts now.
    void use(Client& client) {
        // The outgoing client's live selection is saved before the incoming one overwrites it.
        // Reversing these two steps would lose the first client's selection.
        if (m_current)
            m_current->selection = selection();
        selection() = client.selection;
        m_current = &client;
    }

    // Closes the next modal dialog once it is up (its own service call comes first), noting
    // its title and some labels' texts.
    void closeNextDialog(std::initializer_list<int> labels) {
        // Parenting the timer to m_watches means a watch that never sees a dialog is destroyed
        // with the fixture instead of outliving the test.
        auto* watch = new QTimer(&m_watches);
        watch->setInterval(kDialogCheckMs);
        // The timer fires inside the dialog's own modal event loop. This is the only way the test
        // gets control while exec() is blocking.
        QObject::connect(watch, &QTimer::timeout, [this, watch, ids = std::vector<int>(labels)] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Until the command has made its service call and shown the dialog, there is no
            // visible modal, so the watch keeps polling.
            if (!dialog || !dialog->isVisible())
                return;
            m_dialog << dialog->windowTitle();
            for (int id : ids) {
                auto* label = dialog->findChild<QLabel*>(QString::number(id));
                // A placeholder keeps every label at a fixed position in m_dialog even when the
                // label is absent. For example, four ids always add four entries after the title.
                m_dialog << (label ? label->text() : QStringLiteral("<missing>"));
            }
            // Accepting ends the blocking exec(), and deleteLater stops this watch from firing at
            // the next dialog.
            dialog->accept();
            watch->deleteLater();
        });
        watch->start();
    }

    LumoraServerProcess m_server;
    // Captures message box texts instead of showing them. An empty list at the end of a test means
    // no error box was raised.
    platform::MessageBoxRecorder m_boxes;
    Client* m_current = nullptr;
    QStringList m_dialog;
    QObject m_watches; ///< owns the dialog watches, which end with the test
};

TEST_F(ChatEndToEndTest, two_accounts_chat_through_two_clients) {
    // The expert signs in first, so his transcript starts empty: no messages were waiting for him.
    const auto guru = login(QStringLiteral("winguru"), QStringLiteral("expert2005"));
    ASSERT_TRUE(guru->frame->created());
    EXPECT_TRUE(guru->chat()->transcript().empty());
    const auto demo = login(QStringLiteral("demo"), QStringLiteral("demo2005"));
    ASSERT_TRUE(demo->frame->created());

    // The three waiting messages arrive at start, with the balloon: the forum tab is shown.
    ASSERT_EQ(demo->chat()->transcript().size(), 3u);
    // The first waiting message must be labelled as coming from the expert, with his nickname in
    // the brackets.
    EXPECT_TRUE(demo->chat()->transcript()[0].header.startsWith(
        QString::fromUtf8("FROM \u3010winguru(Window Guru)\u3011(")));
    ASSERT_EQ(demo->shell->balloons.size(), 1u);
    EXPECT_EQ(demo->shell->balloons[0].text, kChatNotice);

    // The demo user opens his Windows question, then the chat tab lists its people online.
    demo->frame->OnCommand(ID_AWARD_POINTS);
    ThreadListView* list =
        demo->frame->view()->tabCtrl()->forumPanel(kPanelSoftware)->board()->list();
    int row = 0;
    // The row is found by title rather than by position, so the server's list order does not
    // matter.
    while (row < list->topLevelItemCount() &&
           !list->cell(row, ThreadListView::ColumnTitle).startsWith(QStringLiteral("Windows XP")))
        ++row;
    ASSERT_LT(row, list->topLevelItemCount());
    list->setCurrentItem(list->topLevelItem(row));
    emit list->rowActivated();
    // Opening an own question records its offered points in the selection. The test expects at
    // least 100.
    EXPECT_GE(selection().OwnPostPoints, 100);
    demo->showTab(kPanelChat);
    COutBarCtrl* bar = demo->chat()->partnersBar();
    EXPECT_EQ(bar->GetItemCount(), 2); // the repliers: alice2005 and winguru
    // The expert is searched in the experts folder by his displayed "name(nickname)" text.
    // Clicking him must put his bare user name into the partner combo.
    bar->SelectFolder(CPageMsgs::FolderExperts);
    int expert = 0;
    while (expert < bar->GetItemCount() &&
           bar->GetItemText(expert) != QStringLiteral("winguru(Window Guru)"))
        ++expert;
    ASSERT_LT(expert, bar->GetItemCount());
    bar->ClickItem(expert);
    EXPECT_EQ(demo->chat()->partnerCombo()->currentText(), QStringLiteral("winguru"));
    EXPECT_EQ(demo->chat()->partnerCombo()->count(), 3);

    QTest::keyClicks(demo->chat()->messageEdit(), QStringLiteral("Yes, only the mainboard."));
    // Sending appends a "TO" entry to the sender's own transcript and empties the edit field, so 3
    // waiting plus 1 sent gives 4.
    QTest::mouseClick(demo->chat()->sendButton(), Qt::LeftButton);
    ASSERT_EQ(demo->chat()->transcript().size(), 4u);
    EXPECT_TRUE(demo->chat()->transcript()[3].header.startsWith(
        QString::fromUtf8("TO \u3010winguru(Window Guru)\u3011(")));
    EXPECT_TRUE(demo->chat()->messageEdit()->toPlainText().isEmpty());
    // The sender goes back to a forum tab, which matters later: his balloon count must stay at 1.
    demo->showTab(kPanelSoftware);

    // The expert's timer brings the message; his forum tab is shown, so the balloon comes.
    use(*guru);
    guru->tick();
    ASSERT_EQ(guru->chat()->transcript().size(), 1u);
    EXPECT_TRUE(
        guru->chat()->transcript()[0].header.startsWith(QString::fromUtf8("FROM \u3010demo(")));
    EXPECT_EQ(guru->chat()->transcript()[0].body, QStringLiteral("Yes, only the mainboard."));
    EXPECT_EQ(guru->chat()->partnerCombo()->currentText(), QStringLiteral("demo"));
    // The expert's visible tab is not chat, so the received message raises exactly one balloon.
    ASSERT_EQ(guru->shell->balloons.size(), 1u);

    guru->showTab(kPanelChat);
    QTest::keyClicks(guru->chat()->messageEdit(), QStringLiteral("Then activate by phone."));
    // Sending through the frame command must behave like the send button: the message is added to
    // his transcript as the second entry.
    guru->frame->OnCommand(ID_SEND_CHAT);
    EXPECT_EQ(guru->chat()->transcript().size(), 2u);

    // "Receive" on the chat tab brings the answer without a balloon.
    use(*demo);
    demo->showTab(kPanelChat);
    // Receiving by hand on the visible chat tab adds the fifth entry without raising a new
    // balloon.
    QTest::mouseClick(demo->chat()->receiveButton(), Qt::LeftButton);
    ASSERT_EQ(demo->chat()->transcript().size(), 5u);
    EXPECT_EQ(demo->chat()->transcript()[4].body, QStringLiteral("Then activate by phone."));
    EXPECT_EQ(demo->shell->balloons.size(), 1u);
    EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join('\n').toStdString();
}

TEST_F(ChatEndToEndTest, eleven_messages_take_two_polls) {
    const auto demo = login(QStringLiteral("demo"), QStringLiteral("demo2005"));
    ASSERT_EQ(demo->chat()->transcript().size(), 3u);
    LumoraAccountService accounts;
    const std::optional<QString> guru =
        accounts.getUserByUserName(QStringLiteral("winguru"), QStringLiteral("expert2005"));
    ASSERT_TRUE(guru);
    const int guruId = readUserId(*guru).value_or(0);
    // Eleven messages are sent straight through the service as the expert, bypassing his client,
    // so only the recipient's polls are observed.
    for (int i = 1; i <= 11; ++i) {
        EXPECT_EQ(LumoraChatService().sendMessage(guruId, demo->frame->identity().userId,
                                                  QStringLiteral("note %1").arg(i)),
                  true);
    }
    // The test expects each poll to fetch at most ten messages: 3 waiting plus 10 gives 13, ending
    // at "note 10", and the next tick brings the eleventh.
    demo->tick();
    ASSERT_EQ(demo->chat()->transcript().size(), 13u);
    EXPECT_EQ(demo->chat()->transcript().back().body, QStringLiteral("note 10"));
    demo->tick();
    ASSERT_EQ(demo->chat()->transcript().size(), 14u);
    EXPECT_EQ(demo->chat()->transcript().back().body, QStringLiteral("note 11"));
    EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join('\n').toStdString();
}

TEST_F(ChatEndToEndTest, user_and_expert_dialogs_show_the_servers_data) {
    const auto demo = login(QStringLiteral("demo"), QStringLiteral("demo2005"));
    // The watch is armed before the command because the command blocks until the dialog closes.
    // The score label ids are spaced three apart as the dialog lays them out.
    closeNextDialog({IDC_USER_USERNAME, IDC_USER_SCORE_FIRST, IDC_USER_SCORE_FIRST + 3,
                     IDC_USER_SCORE_FIRST + 6});
    demo->frame->OnCommand(ID_USER_INFO);
    // Five entries means the title plus the four requested labels. Demo has scores in two forums,
    // so the third score label is empty.
    ASSERT_EQ(m_dialog.size(), 5);
    EXPECT_EQ(m_dialog[0], QStringLiteral("User Information"));
    EXPECT_EQ(m_dialog[1], QStringLiteral("demo"));
    EXPECT_FALSE(m_dialog[2].isEmpty()); // scores in two forums
    EXPECT_FALSE(m_dialog[3].isEmpty());
    EXPECT_TRUE(m_dialog[4].isEmpty());

    m_dialog.clear();
    CPageForum* software = demo->frame->view()->tabCtrl()->forumPanel(kPanelSoftware);
    int row = 0;
    // The expert is found by user name in the panel's expert rows. That row index is what
    // expertClicked carries.
    const auto& experts = software->experts();
    while (row < int(experts.size()) &&
           experts[size_t(row)].text(CPageForum::ExpertUserName) != QStringLiteral("winguru"))
        ++row;
    ASSERT_LT(row, int(experts.size()));
    closeNextDialog({IDC_EXPERT_USERNAME, IDC_EXPERT_NICKNAME, IDC_EXPERT_SPECIALTY});
    emit software->expertClicked(row);
    EXPECT_EQ(m_dialog, QStringList({QStringLiteral("Expert Information"),
                                     QStringLiteral("winguru"), QStringLiteral("Window Guru"),
                                     QStringLiteral("Software - Operating Systems - Windows")}));
    EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join('\n').toStdString();
}

} // namespace
