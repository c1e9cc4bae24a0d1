#include "app/frame/CPanelTabCtrl.h"

#include "app/frame/PanelFactory.h"
#include "app/frame/RoutingTexts.h"
#include "chat/CExpertInfo.h"
#include "chat/CPageMsgs.h"
#include "chat/ChatRules.h"
#include "controls/CWebBrowser2.h"
#include "extras/CEmailDialog.h"
#include "extras/ExtrasTexts.h"
#include "extras/SaveChat.h"
#include "extras/ThreadPrinting.h"
#include "forum/CPageForum.h"
#include "forum/CPageSech.h"
#include "platform/MessageBox.h"
#include "res/resource.h"
#include "session/SelectionState.h"

#include <QEvent>
#include <QTabBar>

static_assert(kPanelCount == 6);

CPanelTabCtrl::CPanelTabCtrl(QWidget* parent)
    : QWidget(parent)
    , m_tabs(new QTabBar(this)) {
    setObjectName(QString::number(IDC_PANEL_TAB));
    // Keys and the wheel would move the tab without switching the panel.
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->installEventFilter(this);
    m_tabs->setDrawBase(false);
    for (int i = 0; i < kPanelCount; ++i)
        m_tabs->addTab(QString::fromLatin1(panelInfo(i).label));
    for (int i = 0; i < kPanelCount; ++i) {
        m_panels[static_cast<size_t>(i)] = createPanel(i, this);
        m_panels[static_cast<size_t>(i)]->setVisible(i == selection().CurrentPanel);
    }
    m_tabs->setCurrentIndex(selection().CurrentPanel);
    connect(m_tabs, &QTabBar::tabBarClicked, this, &CPanelTabCtrl::OnTabClicked);
    for (int i = 0; i < kPanelCount; ++i) {
        if (CPageForum* forum = forumPanel(i))
            connect(forum, &CPageForum::expertClicked, this,
                    [this, forum](int row) { showExpert(*forum, row); });
    }
    layoutPanels();
}

QWidget* CPanelTabCtrl::panel(int index) const {
    if (index < 0 || index >= kPanelCount)
        return nullptr;
    return m_panels[static_cast<size_t>(index)];
}

CPageForum* CPanelTabCtrl::forumPanel(int index) const {
    return isForumPanel(index) ? qobject_cast<CPageForum*>(panel(index)) : nullptr;
}

CPageForum* CPanelTabCtrl::currentForumPanel() const {
    return forumPanel(selection().CurrentPanel);
}

CPageSech* CPanelTabCtrl::searchPanel() const {
    return qobject_cast<CPageSech*>(panel(kPanelSearch));
}

CPageMsgs* CPanelTabCtrl::chatPanel() const {
    return qobject_cast<CPageMsgs*>(panel(kPanelChat));
}

void CPanelTabCtrl::ListPersonalThreads(ThreadListMode mode) {
    // The column is not used by the personal lists.
    if (CPageForum* forum = currentForumPanel())
        forum->LoadThreadList(1, 1, mode);
}

void CPanelTabCtrl::ReloadCurrentForum() {
    if (CPageForum* forum = currentForumPanel())
        forum->ReloadForum();
}

int CPanelTabCtrl::currentThreadId() const {
    const int current = selection().CurrentPanel;
    if (isForumPanel(current))
        return selection().CurrentPostId;
    return current == kPanelSearch ? selection().SearchPostId : -1;
}

CWebBrowser2* CPanelTabCtrl::currentBrowser() const {
    const int current = selection().CurrentPanel;
    if (current == kPanelChat)
        return nullptr;
    QWidget* shown = panel(current);
    return shown ? shown->findChild<CWebBrowser2*>() : nullptr;
}

CWebBrowser2* CPanelTabCtrl::threadBrowser(const char* refusal) {
    // A thread chosen in another forum leaves this panel's browser without a page.
    CWebBrowser2* browser = currentThreadId() < 0 ? nullptr : currentBrowser();
    if (!browser || !browser->view()) {
        platform::showAppMessage(QString::fromUtf8(refusal), platform::MessageIcon::None, this);
        return nullptr;
    }
    return browser;
}

void CPanelTabCtrl::PrintThread() {
    if (CWebBrowser2* browser = threadBrowser(extrastext::kNoThreadToPrint))
        PrintThreadPage(*browser, this);
}

void CPanelTabCtrl::PreviewThread() {
    if (CWebBrowser2* browser = threadBrowser(extrastext::kNoThreadToPreview))
        PreviewThreadPage(*browser, this);
}

void CPanelTabCtrl::SaveThread() {
    if (CWebBrowser2* browser = threadBrowser(extrastext::kNoThreadToSave))
        SaveThreadPage(m_saver, *browser, currentThreadId(), this);
}

void CPanelTabCtrl::SaveChat() {
    // The conversation as shown: each header and text followed by its empty line.
    const QString entryEnd = QString::fromLatin1(chat::kEntryEnd);
    std::vector<TranscriptEntry> entries;
    for (const ChatEntry& entry : chatPanel()->transcript())
        entries.push_back({entry.header + entryEnd, entry.body + entryEnd});
    SaveChatTranscript(entries, this);
}

void CPanelTabCtrl::EmailThread() {
    const int threadId = currentThreadId();
    if (threadId <= 0) {
        platform::showAppMessage(QString::fromUtf8(routingtext::kSelectThreadToEmail),
                                 platform::MessageIcon::None, this);
        return;
    }
    CEmailDialog dialog(this, threadId);
    if (dialog.exec() == QDialog::Accepted)
        platform::showAppMessage(QString::fromUtf8(routingtext::kEmailSent),
                                 platform::MessageIcon::None, this);
}

void CPanelTabCtrl::OnTabClicked(int index) {
    if (index < 0 || index >= kPanelCount || index == selection().CurrentPanel)
        return;
    panel(selection().CurrentPanel)->hide();
    selection().CurrentPanel = index;
    m_tabs->setCurrentIndex(index);
    QWidget* shown = panel(index);
    shown->show();
    shown->setFocus(Qt::MouseFocusReason);
    // The chat partners are those of the user's own thread, as it is now.
    if (index == kPanelChat && selection().OwnPostId > 0)
        chatPanel()->LoadPartners(selection().OwnPostId);
    emit panelChanged(index);
}

void CPanelTabCtrl::showExpert(const CPageForum& forum, int row) {
    if (row < 0 || static_cast<size_t>(row) >= forum.experts().size())
        return;
    const DocumentRecord expert = forum.experts()[static_cast<size_t>(row)];
    CExpertInfo dialog(
        this, expert.text(CPageForum::ExpertUserName), expert.text(CPageForum::ExpertNickName),
        expert.number(CPageForum::ExpertHeadImage), expert.text(CPageForum::ExpertCredit),
        expert.number(CPageForum::ExpertLevel), expert.number(CPageForum::ExpertSpecialty));
    dialog.exec();
}

void CPanelTabCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPanels();
}

bool CPanelTabCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tabs && event->type() == QEvent::Wheel)
        return true;
    return QWidget::eventFilter(watched, event);
}

void CPanelTabCtrl::layoutPanels() {
    m_tabs->setGeometry(0, 0, width(), m_tabs->sizeHint().height());
    // All panels share one rectangle: one pixel below the first tab's header, one pixel
    // inside the right edge, two pixels above the bottom.
    const QRect header = m_tabs->tabRect(0);
    const int left = header.left();
    const int top = header.bottom() + 2;
    const QRect area(left, top, qMax(0, width() - 1 - left), qMax(0, height() - 2 - top));
    for (QWidget* panel : m_panels)
        panel->setGeometry(area);
}
