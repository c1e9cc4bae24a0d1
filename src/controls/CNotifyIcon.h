#pragma once

#include "controls/NotifyShell.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

class QMenu;
class QWidget;

/** @short The program's icon in the notification area: tooltip, balloon, a popup menu on
 *  right click, a command on double click, and its return after the tray restarts. */
class CNotifyIcon : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxToolTipLength = 127;
    static constexpr int kMaxBalloonTextLength = 255;
    static constexpr int kMaxBalloonTitleLength = 63;

    /// @param shell the notification area; nullptr takes the desktop's own.
    explicit CNotifyIcon(int iconId, NotifyShell* shell = nullptr, QObject* parent = nullptr);
    ~CNotifyIcon() override;

    int iconId() const { return m_iconId; }

    /// The window that receives the icon's commands and comes forward for its menu.
    void SetNotificationWnd(QWidget* window);
    /// The popup of the icon; its first item is the default and the double-click command.
    void SetMenu(QMenu* popup);

    /// Shows or changes the icon; a null icon removes it (true when none is shown).
    /// Returns whether the notification area took the request.
    bool SetIcon(const QIcon& icon, const QString& toolTip = QString());
    bool isShown() const { return m_shown; }

    bool ShowBalloon(const QString& text, const QString& title, int timeoutMs, BalloonIcon icon);

    void OnTrayNotification(int iconId, TrayActivation activation);
    void OnTaskbarCreated();

signals:
    /// A command chosen through the icon, for the notification window to run.
    void command(int id);

private:
    int m_iconId;
    NotifyShell* m_shell;
    QPointer<QWidget> m_window;
    QPointer<QMenu> m_popup;
    QIcon m_icon; ///< the icon wanted, kept to show it again when the tray returns
    QString m_toolTip;
    bool m_shown = false;
};
