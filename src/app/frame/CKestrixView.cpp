/*
 * Routes commands to the panels through a map from command id to handler. The constructor fills
 * the map through registerCommands, and setCommandHandler can later replace or remove entries.
 * Each change emits commandsChanged so the frame can re-enable its actions. Before acting, each
 * handler checks the shared selection state: the current panel, category or post. It then shows a
 * refusal message or calls into the tab control, its panels, or the frame's MainFrameInterface.
 */
#include "app/frame/CKestrixView.h"

#include "app/frame/CMainFrame.h"
#include "app/frame/CPanelTabCtrl.h"
#include "app/frame/RoutingTexts.h"
#include "chat/CPageMsgs.h"
#include "chat/CUserInfoDlg.h"
#include "controls/CWebBrowser2.h"
#include "forum/CAddPostDlg.h"
#include "forum/CAddReplyDlg.h"
#include "forum/CPageForum.h"
#include "forum/CPageSech.h"
#include "forum/ThreadBoard.h"
#include "platform/BuildConfig.h"
#include "platform/MessageBox.h"
#include "platform/OpenUrl.h"
#include "res/resource.h"
#include "session/MainFrameInterface.h"
#include "session/SelectionState.h"

#include <QFontDatabase>
#include <QVBoxLayout>

namespace {
// The tab control ends one pixel above the view's bottom.
constexpr int kBottomGap = 1;
} // namespace

CKestrixView::CKestrixView(QWidget* parent)
    : QWidget(parent)
    , m_tabCtrl(nullptr) {
    // The view uses the system's general font rather than the font it inherits.
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, kBottomGap);
    m_tabCtrl = new CPanelTabCtrl(this);
    layout->addWidget(m_tabCtrl);
    registerCommands();
}

// The four personal lists differ only in their list mode and in the message shown when no forum
// panel is selected.
void CKestrixView::registerCommands() {
    using namespace routingtext;
    // Each handler captures this. The map lives in the view, so no handler outlives it.
    m_handlers[ID_MY_QUESTIONS] = [this] {
        listPersonal(ThreadListMode::MyQuestions, kSelectForumForQuestions);
    };
    m_handlers[ID_THREADS_JOINED] = [this] {
        listPersonal(ThreadListMode::MyReplies, kSelectForumForReplies);
    };
    m_handlers[ID_THREADS_SCORED] = [this] {
        listPersonal(ThreadListMode::Scored, kSelectForumForScored);
    };
    m_handlers[ID_AWARD_POINTS] = [this] {
        listPersonal(ThreadListMode::ToAward, kSelectQuestionToScore);
    };
    m_handlers[ID_FRESH] = [this] { OnFresh(); };
    m_handlers[ID_ASK] = [this] { OnAsk(); };
    m_handlers[ID_ANSWER] = [this] { OnAnswer(); };
    m_handlers[ID_SEARCH_THREAD] = [this] { OnSearchThread(); };
    m_handlers[ID_SEND_CHAT] = [this] { OnSendChat(); };
    m_handlers[ID_USER_INFO] = [this] { OnUserInfo(); };
    m_handlers[ID_GET_POINTS] = [this] { openWebPage(kGetPointsPath); };
    m_handlers[ID_HOME] = [this] { openWebPage(kHomePath); };
    m_handlers[ID_HELP] = [this] { openWebPage(kHelpPath); };
    m_handlers[ID_DOWNLOAD] = [this] { openWebPage(kDownloadPath); };
    m_handlers[ID_ADMIN] = [this] { openWebPage(kAdminPath); };
}

void CKestrixView::listPersonal(ThreadListMode mode, const char* refusal) {
    // Searching, chat and any other non-forum panel all give the same refusal.
    if (!isForumPanel(selection().CurrentPanel)) {
        showMessage(refusal);
        return;
    }
    m_tabCtrl->ListPersonalThreads(mode);
}

// When no frame instance exists, nothing refreshes and the status text is left alone.
void CKestrixView::OnFresh() {
    MainFrameInterface* frame = MainFrameInterface::instance();
    if (!frame)
        return;
    frame->SetStatusText(QString::fromLatin1(routingtext::kFreshing));
    frame->RefreshUserInfo();
    // Only forum panels and the chat panel reload. Other panels get just the user-info refresh.
    if (isForumPanel(selection().CurrentPanel))
        m_tabCtrl->ReloadCurrentForum();
    else if (selection().CurrentPanel == kPanelChat)
        m_tabCtrl->chatPanel()->PollMessages();
    frame->SetStatusText(QString());
}

void CKestrixView::OnAsk() {
    // A negative column id means no category is selected.
    if (selection().CurrentColumnId < 0) {
        showMessage(routingtext::kSelectCategoryToAsk);
        return;
    }
    CAddPostDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    showMessage(routingtext::kPostSucceeded);
    // After a post the user info and the current forum are reloaded. Cancelling the dialog skips
    // both.
    if (MainFrameInterface* frame = MainFrameInterface::instance())
        frame->RefreshUserInfo();
    m_tabCtrl->ReloadCurrentForum();
}

void CKestrixView::OnAnswer() {
    // The thread is the one opened in a forum panel, whichever tab is shown now.
    if (selection().CurrentPostId < 0) {
        showMessage(routingtext::kSelectQuestionToReply);
        return;
    }
    CAddReplyDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    showMessage(routingtext::kReplySucceeded);
    if (MainFrameInterface* frame = MainFrameInterface::instance())
        frame->RefreshUserInfo();
    // Only the shown forum panel's browser is refreshed. When the current tab is not a forum, the
    // reply is saved but nothing is reloaded.
    if (CPageForum* forum = m_tabCtrl->currentForumPanel())
        forum->board()->browser()->Refresh();
}

void CKestrixView::OnSearchThread() {
    if (selection().CurrentPanel != kPanelSearch) {
        showMessage(routingtext::kSelectSearchPanel);
        return;
    }
    m_tabCtrl->searchPanel()->SearchThread();
}

void CKestrixView::OnSendChat() {
    if (selection().CurrentPanel != kPanelChat) {
        showMessage(routingtext::kSelectChatToSend);
        return;
    }
    m_tabCtrl->chatPanel()->SendChat();
}

void CKestrixView::OnUserInfo() {
    // The cast fails when the view is not inside a CMainFrame, and then no dialog opens.
    const auto* frame = qobject_cast<CMainFrame*>(window());
    if (!frame)
        return;
    CUserInfoDlg dialog(this, frame->identity().userId, frame->userDocument());
    dialog.exec();
}

void CKestrixView::openWebPage(const char* path) {
    // Relative paths are resolved against the service address before being opened in the browser.
    platform::openUrl(platform::serviceAddress(QString::fromLatin1(path)));
}

void CKestrixView::showMessage(const char* text) {
    platform::showAppMessage(QString::fromLatin1(text), platform::MessageIcon::None, this);
}

// Passing an empty handler removes the command, and the frame then disables it.
void CKestrixView::setCommandHandler(int id, CommandHandler handler) {
    if (handler)
        m_handlers[id] = std::move(handler);
    else
        m_handlers.erase(id);
    emit commandsChanged();
}

bool CKestrixView::handlesCommand(int id) const {
    return m_handlers.contains(id);
}

bool CKestrixView::OnCommand(int id) {
    const auto found = m_handlers.find(id);
    if (found == m_handlers.end())
        return false;
    // Copied: a handler may replace itself.
    const CommandHandler handler = found->second;
    // Destroying the std::function in the map while it runs would leave the running handler
    // without its own object.
    handler();
    return true;
}
