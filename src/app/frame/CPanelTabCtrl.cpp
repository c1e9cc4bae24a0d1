/*
 * Builds a tab bar with six labels and one panel per tab, all made by the panel factory and
 * stacked on one shared rectangle; only the panel of the process-wide CurrentPanel is visible. A
 * tab click goes to OnTabClicked, which hides the old panel, stores the new index in the shared
 * selection, shows and focuses the new panel, reloads chat partners when the chat tab opens, and
 * emits panelChanged. Expert clicks in forum panels open a modal expert dialog. The personal-list
 * and reload commands act only on the current forum panel.
 */
#include "app/frame/CPanelTabCtrl.h"

#include "app/frame/PanelFactory.h"
#include "chat/CExpertInfo.h"
#include "chat/CPageMsgs.h"
#include "forum/CPageForum.h"
#include "forum/CPageSech.h"
#include "res/resource.h"
#include "session/SelectionState.h"

#include <QEvent>
#include <QTabBar>

// The loops below and the six-slot m_panels array assume exactly six panels.
static_assert(kPanelCount == 6);

CPanelTabCtrl::CPanelTabCtrl(QWidget* parent)
    : QWidget(parent)
    , m_tabs(new QTabBar(this)) {
    // The object name carries the resource control id as decimal text.
    setObjectName(QString::number(IDC_PANEL_TAB));
    // Keys and the wheel would move the tab without switching the panel.
    m_tabs->setFocusPolicy(Qt::NoFocus);
    // Lets eventFilter swallow wheel events over the tab bar.
    m_tabs->installEventFilter(this);
    m_tabs->setDrawBase(false);
    for (int i = 0; i < kPanelCount; ++i)
        m_tabs->addTab(QString::fromLatin1(panelInfo(i).label));
    for (int i = 0; i < kPanelCount; ++i) {
        // Every panel is created here and kept for the widget's life; switching tabs only toggles
        // visibility, so no panel is rebuilt.
        m_panels[static_cast<size_t>(i)] = createPanel(i, this);
        m_panels[static_cast<size_t>(i)]->setVisible(i == selection().CurrentPanel);
    }
    m_tabs->setCurrentIndex(selection().CurrentPanel);
    connect(m_tabs, &QTabBar::tabBarClicked, this, &CPanelTabCtrl::OnTabClicked);
    for (int i = 0; i < kPanelCount; ++i) {
        // Only the forum tabs get the expert hookup; the lambda keeps the panel pointer so the row
        // is looked up in that panel's own experts.
        if (CPageForum* forum = forumPanel(i))
            connect(forum, &CPageForum::expertClicked, this,
                    [this, forum](int row) { showExpert(*forum, row); });
    }
    layoutPanels();
}

QWidget* CPanelTabCtrl::panel(int index) const {
    // An index outside 0 to 5 gives nullptr, which the typed accessors pass on.
    if (index < 0 || index >= kPanelCount)
        return nullptr;
    return m_panels[static_cast<size_t>(index)];
}

CPageForum* CPanelTabCtrl::forumPanel(int index) const {
    // qobject_cast also yields nullptr when the widget is not a CPageForum.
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

void CPanelTabCtrl::OnTabClicked(int index) {
    // tabBarClicked gives -1 when no tab is under the cursor; that and a click on the current tab
    // do nothing.
    if (index < 0 || index >= kPanelCount || index == selection().CurrentPanel)
        return;
    // Must come before CurrentPanel changes, since panel() is looked up by the old index.
    panel(selection().CurrentPanel)->hide();
    // Written before panelChanged so that handlers and currentForumPanel see the new tab.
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
    // A row outside the experts list opens no dialog.
    if (row < 0 || static_cast<size_t>(row) >= forum.experts().size())
        return;
    const DocumentRecord expert = forum.experts()[static_cast<size_t>(row)];
    CExpertInfo dialog(
        this, expert.text(CPageForum::ExpertUserName), expert.text(CPageForum::ExpertNickName),
        expert.number(CPageForum::ExpertHeadImage), expert.text(CPageForum::ExpertCredit),
        expert.number(CPageForum::ExpertLevel), expert.number(CPageForum::ExpertSpecialty));
    // Blocks until the dialog closes.
    dialog.exec();
}

void CPanelTabCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPanels();
}

bool CPanelTabCtrl::eventFilter(QObject* watched, QEvent* event) {
    // Consumed here so the wheel cannot move the tab without switching the panel.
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
    // QRect::bottom() is top + height - 1, so for a header at y 0 with height 24, bottom is 23 and
    // panels start at 25, leaving a one-pixel gap.
    const int top = header.bottom() + 2;
    // Clamped at zero so a very small widget gives an empty rectangle instead of a negative size;
    // at width 400 with left 0 the panels are 399 wide.
    const QRect area(left, top, qMax(0, width() - 1 - left), qMax(0, height() - 2 - top));
    for (QWidget* panel : m_panels)
        panel->setGeometry(area);
}
