/*
 * Keeps one notification-area icon in step with the shell that draws it. SetIcon adds the icon the
 * first time and modifies it after that, and m_shown records whether the shell accepted the
 * request; a null icon deletes it. The shell's signals send clicks to OnTrayNotification and a
 * tray restart to OnTaskbarCreated, which adds the remembered icon and tooltip again. Balloon
 * requests go straight to the shell once their text is cut to the length limits.
 */
#include "controls/CNotifyIcon.h"

#include "controls/QtNotifyShell.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

// Returns the first action that is not a separator, or null for a missing popup or one that holds
// only separators; that action is both the menu's default and the double-click command.
QAction* firstItem(QMenu* popup) {
    if (!popup)
        return nullptr;
    for (QAction* action : popup->actions()) {
        if (!action->isSeparator())
            return action;
    }
    return nullptr;
}

} // namespace

CNotifyIcon::CNotifyIcon(int iconId, NotifyShell* shell, QObject* parent)
    : QObject(parent)
    , m_iconId(iconId)
    , m_shell(shell ? shell : new QtNotifyShell) {
    // The shell is parented to this object, so a shell passed in is deleted along with it, like
    // the one made here.
    m_shell->setParent(this);
    connect(m_shell, &NotifyShell::activated, this,
            [this](TrayActivation activation) { OnTrayNotification(m_iconId, activation); });
    connect(m_shell, &NotifyShell::shellRestarted, this, &CNotifyIcon::OnTaskbarCreated);
}

CNotifyIcon::~CNotifyIcon() {
    SetIcon(QIcon());
}

void CNotifyIcon::SetNotificationWnd(QWidget* window) {
    m_window = window;
}

void CNotifyIcon::SetMenu(QMenu* popup) {
    m_popup = popup;
}

bool CNotifyIcon::SetIcon(const QIcon& icon, const QString& toolTip) {
    if (icon.isNull()) {
        m_icon = QIcon();
        m_toolTip.clear();
        if (!m_shown)
            return true;
        m_shown = false;
        return m_shell->deleteIcon();
    }
    m_icon = icon;
    m_toolTip = toolTip.left(kMaxToolTipLength);
    // A failed modify leaves m_shown false, so the next call tries to add the icon rather than
    // modify it.
    const bool ok =
        m_shown ? m_shell->modifyIcon(m_icon, m_toolTip) : m_shell->addIcon(m_icon, m_toolTip);
    m_shown = ok;
    return ok;
}

bool CNotifyIcon::ShowBalloon(const QString& text, const QString& title, int timeoutMs,
                              BalloonIcon icon) {
    return m_shell->showBalloon(text.left(kMaxBalloonTextLength),
                                title.left(kMaxBalloonTitleLength), timeoutMs, icon);
}

void CNotifyIcon::OnTrayNotification(int iconId, TrayActivation activation) {
    if (iconId != m_iconId)
        return;
    // Without a usable first item, neither kind of click does anything, even when a popup is set.
    QAction* first = firstItem(m_popup);
    if (!first)
        return;
    if (activation == TrayActivation::Context) {
        m_popup->setDefaultAction(first);
        if (m_window && m_window->isVisible() && !m_window->isMinimized())
            m_window->activateWindow();
        m_shell->popupMenu(m_popup);
    } else if (activation == TrayActivation::DoubleClick) {
        // The command id is parsed from the action's object name; a name that is not a number
        // gives 0.
        emit command(first->objectName().toInt());
    }
}

void CNotifyIcon::OnTaskbarCreated() {
    if (m_icon.isNull())
        return;
    // A restarted tray has lost every icon, so it is added rather than modified; nothing happens
    // if no icon was ever wanted.
    m_shown = m_shell->addIcon(m_icon, m_toolTip);
}
