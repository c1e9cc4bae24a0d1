#pragma once

#include <QObject>

class QIcon;
class QMenu;

/// How the user touched the notification icon.
enum class TrayActivation { Other, Context, DoubleClick };

/// The icon shown beside a balloon's text.
enum class BalloonIcon { None = 0, Information = 1, Warning = 2, Error = 3 };

/** @short The desktop's notification area as CNotifyIcon talks to it.
 *
 * Each call reports whether the desktop took the request. The real one sits on
 * QSystemTrayIcon; tests put a recorder in its place, since no tray exists offscreen.
 */
class NotifyShell : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool addIcon(const QIcon& icon, const QString& toolTip) = 0;
    virtual bool modifyIcon(const QIcon& icon, const QString& toolTip) = 0;
    virtual bool deleteIcon() = 0;
    virtual bool showBalloon(const QString& text, const QString& title, int timeoutMs,
                             BalloonIcon icon) = 0;
    /// Opens the popup at the mouse cursor.
    virtual void popupMenu(QMenu* menu) = 0;

signals:
    void activated(TrayActivation activation);
    /// The notification area came (back) after being gone: icons must be added again.
    void shellRestarted();
};
