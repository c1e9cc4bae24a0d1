/*
 * Puts the application's icon, tooltip, balloon messages and menus into the desktop's notification
 * area through one QSystemTrayIcon, and turns its activation reasons into TrayActivation values. A
 * timer started in the constructor checks tray availability every kAvailabilityPollMs. When the
 * tray comes back it emits shellRestarted, so callers can add their icon again.
 */
#include "controls/QtNotifyShell.h"

#include <QCursor>
#include <QMenu>

QtNotifyShell::QtNotifyShell(QObject* parent)
    : NotifyShell(parent)
    , m_available(QSystemTrayIcon::isSystemTrayAvailable()) {
    // Context and double clicks map directly; every other reason, single clicks included, becomes
    // Other.
    connect(&m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                switch (reason) {
                case QSystemTrayIcon::Context:
                    emit activated(TrayActivation::Context);
                    break;
                case QSystemTrayIcon::DoubleClick:
                    emit activated(TrayActivation::DoubleClick);
                    break;
                default:
                    emit activated(TrayActivation::Other);
                    break;
                }
            });
    m_poll.setInterval(kAvailabilityPollMs);
    connect(&m_poll, &QTimer::timeout, this, &QtNotifyShell::pollAvailability);
    m_poll.start();
}

// The icon and tooltip are stored even when there is no tray, and the call then returns false
// without showing anything.
bool QtNotifyShell::addIcon(const QIcon& icon, const QString& toolTip) {
    m_tray.setIcon(icon);
    m_tray.setToolTip(toolTip);
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    m_tray.show();
    return true;
}

bool QtNotifyShell::modifyIcon(const QIcon& icon, const QString& toolTip) {
    m_tray.setIcon(icon);
    m_tray.setToolTip(toolTip);
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtNotifyShell::deleteIcon() {
    m_tray.hide();
    return true;
}

bool QtNotifyShell::showBalloon(const QString& text, const QString& title, int timeoutMs,
                                BalloonIcon icon) {
    // Returns false without showing anything when the icon is hidden or the platform has no
    // balloon messages; Error maps to Qt's Critical icon.
    if (!m_tray.isVisible() || !QSystemTrayIcon::supportsMessages())
        return false;
    QSystemTrayIcon::MessageIcon trayIcon = QSystemTrayIcon::NoIcon;
    switch (icon) {
    case BalloonIcon::Information:
        trayIcon = QSystemTrayIcon::Information;
        break;
    case BalloonIcon::Warning:
        trayIcon = QSystemTrayIcon::Warning;
        break;
    case BalloonIcon::Error:
        trayIcon = QSystemTrayIcon::Critical;
        break;
    case BalloonIcon::None:
        break;
    }
    m_tray.showMessage(title, text, trayIcon, timeoutMs);
    return true;
}

void QtNotifyShell::popupMenu(QMenu* menu) {
    menu->popup(QCursor::pos());
}

void QtNotifyShell::pollAvailability() {
    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    // Only a change from unavailable to available emits. m_available starts from the constructor's
    // check, so a tray present at startup emits nothing.
    const bool returned = available && !m_available;
    m_available = available;
    if (returned)
        emit shellRestarted();
}
