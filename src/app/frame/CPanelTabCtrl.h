#pragma once

#include <QWidget>

#include <array>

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

    /// What a click on a tab does: show its panel unless it is already current.
    void OnTabClicked(int index);

signals:
    void panelChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutPanels();

    QTabBar* m_tabs;
    std::array<QWidget*, 6> m_panels{};
};
