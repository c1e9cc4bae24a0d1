#pragma once

#include "controls/NotifyShell.h"

#include <QSystemTrayIcon>
#include <QTimer>

/** @short The notification area of the running desktop, through QSystemTrayIcon.
 *
 * The desktop announces no restart of its tray, so its availability is polled and a return
 * after an absence counts as a restart.
 */
class QtNotifyShell : public NotifyShell {
    Q_OBJECT
public:
    static constexpr int kAvailabilityPollMs = 3000;

    explicit QtNotifyShell(QObject* parent = nullptr);

    bool addIcon(const QIcon& icon, const QString& toolTip) override;
    bool modifyIcon(const QIcon& icon, const QString& toolTip) override;
    bool deleteIcon() override;
    bool showBalloon(const QString& text, const QString& title, int timeoutMs,
                     BalloonIcon icon) override;
    void popupMenu(QMenu* menu) override;

private:
    void pollAvailability();

    QSystemTrayIcon m_tray;
    QTimer m_poll;
    bool m_available;
};
