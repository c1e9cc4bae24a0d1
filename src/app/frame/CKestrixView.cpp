#include "app/frame/CKestrixView.h"

#include "app/frame/CPanelTabCtrl.h"
#include "app/frame/ExtrasCommands.h"
#include "app/frame/RoutingTexts.h"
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
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, kBottomGap);
    m_tabCtrl = new CPanelTabCtrl(this);
    layout->addWidget(m_tabCtrl);
    registerCommands();
}

void CKestrixView::registerCommands() {
    using namespace routingtext;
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
    m_handlers[ID_GET_POINTS] = [this] { openWebPage(kGetPointsPath); };
    m_handlers[ID_HOME] = [this] { openWebPage(kHomePath); };
    m_handlers[ID_HELP] = [this] { openWebPage(kHelpPath); };
    m_handlers[ID_DOWNLOAD] = [this] { openWebPage(kDownloadPath); };
    m_handlers[ID_ADMIN] = [this] { openWebPage(kAdminPath); };
    registerExtrasCommands(*this);
}

void CKestrixView::listPersonal(ThreadListMode mode, const char* refusal) {
    if (!isForumPanel(selection().CurrentPanel)) {
        showMessage(refusal);
        return;
    }
    m_tabCtrl->ListPersonalThreads(mode);
}

void CKestrixView::OnFresh() {
    MainFrameInterface* frame = MainFrameInterface::instance();
    if (!frame)
        return;
    frame->SetStatusText(QString::fromLatin1(routingtext::kFreshing));
    frame->RefreshUserInfo();
    if (isForumPanel(selection().CurrentPanel))
        m_tabCtrl->ReloadCurrentForum();
    frame->SetStatusText(QString());
}

void CKestrixView::openWebPage(const char* path) {
    platform::openUrl(platform::serviceAddress(QString::fromLatin1(path)));
}

void CKestrixView::showMessage(const char* text) {
    platform::showAppMessage(QString::fromLatin1(text), platform::MessageIcon::None, this);
}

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
    handler();
    return true;
}
