#pragma once

#include "session/ForumService.h"

#include <QWidget>

#include <array>

class CPageForum;
class CPageSech;
class CPageMsgs;
class QTabBar;

/** @short The six tabs of the main window and their panels, one shown at a time.
 *
 * Only a mouse click on another tab switches panels; the shown tab is the process-wide
 * CurrentPanel.
 */
class CPanelTabCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CPanelTabCtrl(QWidget* parent = nullptr);

    QWidget* panel(int index) const;
    QTabBar* tabBar() const { return m_tabs; }

    /// The forum panel of a tab index 0 to 3; nullptr for any other index.
    CPageForum* forumPanel(int index) const;
    /// The forum panel shown now; nullptr when the chat or search tab is current.
    CPageForum* currentForumPanel() const;
    /// The search panel (tab 5).
    CPageSech* searchPanel() const;
    CPageMsgs* chatPanel() const;

    /// What a click on a tab does: show its panel unless it is already current.
    void OnTabClicked(int index);

    /// Shows page 1 of one of the user's own lists in the current forum panel.
    void ListPersonalThreads(ThreadListMode mode);
    /// Reloads the current forum panel's experts and, when the current column is its own,
    /// page 1 of that column.
    void ReloadCurrentForum();

signals:
    void panelChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutPanels();
    /// Shows the expert of a forum panel's experts row.
    void showExpert(const CPageForum& forum, int row);

    QTabBar* m_tabs;
    std::array<QWidget*, 6> m_panels{};
};
