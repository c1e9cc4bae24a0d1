/*
 * Keeps the label, class name and dialog id of the six tabs in tab order, and builds the panel
 * widget of a tab from its index. The four forum tabs share one class, set apart by
 * forumPanelSpec.
 */
#include "app/frame/PanelFactory.h"

#include "chat/CPageMsgs.h"
#include "forum/CPageForum.h"
#include "forum/CPageSech.h"
#include "res/resource.h"
#include "session/SelectionState.h"

#include <QWidget>

#include <array>

namespace {

constexpr std::array<PanelInfo, kPanelCount> kPanels{{
    {" Software ", "CPageSoft", IDD_PAGE_SOFT},
    {" Hardware ", "CPageHard", IDD_PAGE_HARD},
    {" Game ", "CPageGame", IDD_PAGE_GAME},
    {" Program ", "CPageProg", IDD_PAGE_PROG},
    {" Chat ", "CPageMsgs", IDD_PAGE_MSGS},
    {" Search ", "CPageSech", IDD_PAGE_SECH},
}};

} // namespace

const PanelInfo& panelInfo(int index) {
    // at() throws std::out_of_range for an index outside 0 to 5.
    return kPanels.at(static_cast<size_t>(index));
}

QWidget* createPanel(int index, QWidget* parent) {
    QWidget* panel = nullptr;
    if (isForumPanel(index))
        panel = new CPageForum(forumPanelSpec(index), parent);
    else if (index == kPanelSearch)
        panel = new CPageSech(parent);
    else if (index == kPanelChat)
        panel = new CPageMsgs(parent);
    else
        panel = new QWidget(parent);
    // Tab 0 is named "CPageSoft" even though its widget is a CPageForum.
    panel->setObjectName(QString::fromLatin1(panelInfo(index).className));
    // The blanks around the label are dropped: " Software " becomes "Software".
    panel->setAccessibleName(QString::fromLatin1(panelInfo(index).label).trimmed());
    return panel;
}
