#pragma once

#include "session/MainFrameInterface.h"
#include "session/UserSession.h"

#include <QMainWindow>

#include <map>

class CKestrixDoc;
class CKestrixView;
class CMenuBar;
class CNotifyIcon;
class NotifyShell;
class QAction;
class QLabel;
class QMenu;
class QToolBar;

/** @short The main window: menu bar, toolbar, the view with its panels, the status bar and
 *  the notification icon; holds the logged-in user's identity.
 *
 * Closing it marks the user offline (once per run) and removes the notification icon.
 */
class CMainFrame : public QMainWindow, public MainFrameInterface {
    Q_OBJECT
public:
    /// Status bar panes after the message pane (pane 0).
    enum Pane { PaneUser = 1, PaneNick, PaneLevel, PaneCredit, PanePoints, PaneOnline };
    static constexpr int kPaneCount = 7;
    static constexpr int kChatNoticeTimeoutMs = 4000;

    /// @param userDocument the text GetUserByUserName returned at login.
    /// @param shell the notification area; nullptr takes the desktop's own.
    /// @param services the account calls; empty takes the real service.
    explicit CMainFrame(const QString& userDocument, QWidget* parent = nullptr,
                        NotifyShell* shell = nullptr, AccountServiceFactory services = {});
    ~CMainFrame() override;

    /// False when the user document could not be read: the frame must not be shown.
    bool created() const { return m_created; }

    LoginIdentity identity() const override { return m_session.identity(); }
    /// The user's document: the login's, or the one the last refresh brought.
    const QString& userDocument() const { return m_session.userDocument(); }
    void SetStatusText(const QString& text) override;
    void ShowChatNotice() override;
    void RefreshUserInfo() override;

    /// Runs a command of the menu, toolbar or notification icon; false when it is not
    /// available now.
    bool OnCommand(int id);

    CKestrixDoc* document() const { return m_doc; }
    CKestrixView* view() const { return m_view; }
    CNotifyIcon* notifyIcon() const { return m_notifyIcon; }
    QToolBar* toolBar() const { return m_toolBar; }
    QAction* commandAction(int id) const;
    /// The text of a status pane; the level pane (3) is a picture and has none.
    QString paneText(int pane) const;
    QLabel* pane(int index) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeOnScreen();
    void createActions();
    void createMenuBar();
    void createToolBar();
    void createStatusBar();
    void createNotifyIcon(NotifyShell* shell);
    void showPanes();
    void showAccountPanes();
    void updateCommandStates();
    void showAbout();
    void showMessage(const QString& text);

    CKestrixDoc* m_doc;
    CKestrixView* m_view = nullptr;
    CMenuBar* m_menuBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    QMenu* m_trayMenu = nullptr;
    CNotifyIcon* m_notifyIcon = nullptr;
    std::map<int, QAction*> m_actions;
    QLabel* m_panes[kPaneCount] = {};
    UserSession m_session;
    bool m_created = false;
};
