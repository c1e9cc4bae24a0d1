/*
 * Builds the main window and runs the user's session in it. The constructor needs its steps in
 * order: actions first, then the menu bar, toolbar and status bar that take those same QAction
 * objects, then the identity and online count, the panes, the tray icon and finally the view.
 * Every command reaches OnCommand, whether it comes from a menu, a toolbar button, a shortcut or
 * the tray. OnCommand first brings action states up to date, then handles the frame's own commands
 * and hands the rest to the view. Closing is put off while a ServiceCall is running, and the user
 * goes offline only if construction finished.
 */
#include "app/frame/CMainFrame.h"

#include "app/frame/CAboutDlg.h"
#include "app/frame/CKestrixDoc.h"
#include "app/frame/CKestrixView.h"
#include "app/frame/CMenuBar.h"
#include "app/frame/Commands.h"
#include "app/frame/SvgImages.h"
#include "app/frame/ToolbarImages.h"
#include "controls/CNotifyIcon.h"
#include "platform/BuildConfig.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "res/resource.h"
#include "service/ResultDocument.h"
#include "session/LumoraAccountService.h"
#include "session/SelectionState.h"
#include "session/ServiceCall.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace {

const char kChatNoticeText[] =
    "Someone send chat message to you, please select chat panel to view the content!";
const char kChatNoticeTitle[] = "Chat Message";
const char kReady[] = "Ready";

struct PaneLayout {
    int width;
    const char* label;
};
// Pane 0 is the message pane: at least this wide, it takes the rest.
constexpr int kMessagePaneMinWidth = 90;
// The permanent panes total 556 pixels at the right. Pane 0 stretches over whatever is left and
// never gets narrower than 90.
constexpr PaneLayout kPanes[CMainFrame::kPaneCount] = {
    {kMessagePaneMinWidth, ""},
    {130, "User:"},
    {130, "Nickname:"},
    {70, ""},
    {60, "Credit:"},
    {78, "Points:"},
    {88, "Online:"},
};

// The key of a close put off until the running call ends.
constexpr int kCloseKey = 1;

// Toolbar buttons are the image plus this margin in each direction.
constexpr int kButtonMargin = 8;

// Commands that work without the view.
bool isFrameCommand(int id) {
    return id == ID_APP_EXIT || id == ID_VIEW_TOOLBAR || id == ID_VIEW_STATUS_BAR ||
           id == ID_APP_ABOUT;
}

// Menus get the small image. The toolbar gets normal, hot and disabled images, and QIcon picks one
// by mode and size. A command with no image path gets a null icon.
QIcon commandIcon(int id, bool onToolbar, bool inMenu) {
    QIcon icon;
    const QString path = commandImage(id);
    if (path.isEmpty())
        return icon;
    if (inMenu) {
        const QImage small = renderImage(path, images::kMenuImageSize);
        if (!small.isNull())
            icon.addPixmap(QPixmap::fromImage(small));
    }
    if (onToolbar) {
        const QImage normal = renderImage(path, images::kToolbarImageSize);
        if (!normal.isNull()) {
            icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
            icon.addPixmap(QPixmap::fromImage(toolbar_images::hotImage(normal)), QIcon::Active);
            icon.addPixmap(QPixmap::fromImage(toolbar_images::disabledImage(normal)),
                           QIcon::Disabled);
        }
    }
    return icon;
}

// A linear search is used, which is enough for the short command lists it is given.
template <typename Container>
bool contains(const Container& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

CMainFrame::CMainFrame(const QString& userDocument, QWidget* parent, NotifyShell* shell,
                       AccountServiceFactory services)
    : QMainWindow(parent)
    , m_doc(new CKestrixDoc(this))
    , m_session(services ? std::move(services) : lumoraAccountServiceFactory()) {
    if (shell)
        shell->setParent(this);
    setWindowTitle(QString::fromUtf8(platform::kAppTitle));
    setWindowIcon(renderIcon(images::programIcon(), {QSize(16, 16), images::kProgramIconSize}));
    placeOnScreen();
    createActions();
    createMenuBar();
    createToolBar();
    createStatusBar();
    // When the identity cannot be read, construction stops here: there is no view, no tray icon
    // and m_created is not set, so closing never goes offline. Every action also stays disabled
    // until a menu opens and updateCommandStates enables the frame commands.
    if (!m_session.readIdentity(userDocument)) {
        showMessage(QString::fromLatin1(kDocumentLoadFailed));
        return;
    }
    // A null string means success. A failure is only reported, and the window is built anyway
    // without an online count.
    const QString failure = m_session.fetchOnlineCount();
    if (!failure.isNull())
        showMessage(failure);
    showPanes();
    // The icon comes before the panels: the chat panel may announce messages as it starts.
    createNotifyIcon(shell);
    m_view = new CKestrixView(this);
    setCentralWidget(m_view);
    connect(m_view, &CKestrixView::commandsChanged, this, &CMainFrame::updateCommandStates);
    updateCommandStates();
    // The filter is installed on the whole application so that key events reach it whichever child
    // has focus. The destructor removes it.
    qApp->installEventFilter(this);
    m_created = true;
}

CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
}

void CMainFrame::placeOnScreen() {
    // The whole screen above the task bar.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
}

void CMainFrame::createActions() {
    for (const CommandInfo& command : commandTable()) {
        auto* action = new QAction(QString::fromLatin1(command.caption), this);
        action->setObjectName(QString::number(command.id));
        action->setStatusTip(QString::fromLatin1(command.prompt));
        // toolTip must be a non-null C string. An empty string leaves the default tool tip.
        if (*command.toolTip)
            action->setToolTip(QString::fromLatin1(command.toolTip));
        const QString shortcut = commandShortcut(command.id);
        if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence(shortcut));
        action->setIcon(commandIcon(command.id, contains(toolbarButtons(), command.id),
                                    contains(menuImageCommands(), command.id)));
        action->setIconVisibleInMenu(contains(menuImageCommands(), command.id));
        // Every action starts disabled. updateCommandStates decides the real states once the view
        // exists.
        action->setEnabled(false);
        const int id = command.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_actions[command.id] = action;
    }
    // These two mirror visibility and start checked because the toolbar and status bar start
    // shown.
    for (int id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        m_actions[id]->setCheckable(true);
        m_actions[id]->setChecked(true);
    }
}

void CMainFrame::createMenuBar() {
    m_menuBar = new CMenuBar(this);
    m_menuBar->setObjectName(QString::number(IDR_MAINFRAME));
    // Popups are added in the order of the MenuPopup enum, with commands in table order within
    // each one. at() requires each command to already have an action.
    for (int p = 0; p < kMenuPopupCount; ++p) {
        const auto popup = static_cast<MenuPopup>(p);
        QMenu* menu = m_menuBar->addMenu(popupTitle(popup));
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandStates);
        for (const CommandInfo& command : commandTable()) {
            if (command.popup != popup)
                continue;
            menu->addAction(m_actions.at(command.id));
            if (command.separatorAfter)
                menu->addSeparator();
        }
    }
    setMenuBar(m_menuBar);
}

void CMainFrame::createToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QString::number(IDR_MAINFRAME));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(images::kToolbarImageSize);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Hiding the toolbar's own toggle action leaves ID_VIEW_TOOLBAR as the only switch, so its
    // check mark stays true.
    m_toolBar->toggleViewAction()->setVisible(false);
    const QSize buttonSize = images::kToolbarImageSize + QSize(kButtonMargin, kButtonMargin);
    for (int id : toolbarButtons()) {
        // An id of 0 in the button list stands for a separator.
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = m_actions.at(id);
        m_toolBar->addAction(action);
        if (QWidget* button = m_toolBar->widgetForAction(action)) {
            button->setFixedSize(buttonSize);
            button->setObjectName(QString::number(id));
        }
    }
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    connect(m_toolBar, &QToolBar::visibilityChanged, this, [this](bool visible) {
        // Minimizing hides the toolbar too. Without this check, minimizing would clear the menu
        // check mark.
        if (!isMinimized())
            m_actions.at(ID_VIEW_TOOLBAR)->setChecked(visible);
    });
}

void CMainFrame::createStatusBar() {
    QStatusBar* bar = statusBar();
    for (int i = 0; i < kPaneCount; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("pane%1").arg(i));
        // Pane 0 sits in the stretching left area and can be overwritten by status tips. The other
        // panes are permanent and fixed in width on the right.
        if (i == 0) {
            label->setMinimumWidth(kPanes[i].width);
            label->setText(QString::fromLatin1(kReady));
            bar->addWidget(label, 1);
        } else {
            label->setFixedWidth(kPanes[i].width);
            bar->addPermanentWidget(label);
        }
        m_panes[i] = label;
    }
}

void CMainFrame::showPanes() {
    m_panes[PaneUser]->setText(QString::fromLatin1(kPanes[PaneUser].label) +
                               m_session.identity().userName);
    m_panes[PaneNick]->setText(QString::fromLatin1(kPanes[PaneNick].label) +
                               m_session.identity().nickName);
    const QImage level =
        renderImage(images::levelImage(m_session.identity().level), images::kLevelImageSize);
    if (!level.isNull())
        m_panes[PaneLevel]->setPixmap(QPixmap::fromImage(level));
    showAccountPanes();
}

void CMainFrame::showAccountPanes() {
    m_panes[PaneCredit]->setText(QString::fromLatin1(kPanes[PaneCredit].label) +
                                 QString::number(m_session.identity().credit));
    m_panes[PanePoints]->setText(QString::fromLatin1(kPanes[PanePoints].label) +
                                 QString::number(m_session.identity().points));
    // Without an online count, the pane shows only its label.
    m_panes[PaneOnline]->setText(
        QString::fromLatin1(kPanes[PaneOnline].label) +
        (m_session.onlineCount() ? QString::number(*m_session.onlineCount()) : QString()));
}

void CMainFrame::createNotifyIcon(NotifyShell* shell) {
    m_notifyIcon = new CNotifyIcon(IDR_MAINFRAME, shell, this);
    m_notifyIcon->SetNotificationWnd(this);
    // The tray's popup is the File menu: the same commands, run by the frame.
    m_trayMenu = new QMenu(this);
    // The tray menu reuses the File popup's QAction objects, so their enabled and checked states
    // match the menu bar's.
    for (const CommandInfo& command : commandTable()) {
        if (command.popup != MenuPopup::File)
            continue;
        m_trayMenu->addAction(m_actions.at(command.id));
        if (command.separatorAfter)
            m_trayMenu->addSeparator();
    }
    connect(m_trayMenu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandStates);
    m_notifyIcon->SetMenu(m_trayMenu);
    connect(m_notifyIcon, &CNotifyIcon::command, this, &CMainFrame::OnCommand);
    m_notifyIcon->SetIcon(renderIcon(images::programIcon(),
                                     {QSize(16, 16), QSize(22, 22), images::kProgramIconSize}));
}

void CMainFrame::updateCommandStates() {
    for (const auto& [id, action] : m_actions) {
        // Frame commands are always enabled. A view command is enabled only while the view has a
        // handler for it.
        bool enabled = isFrameCommand(id) || (m_view && m_view->handlesCommand(id));
        if (id == ID_ADMIN)
            enabled = enabled && isAdminRole(m_session.identity().role);
        action->setEnabled(enabled);
    }
    // isVisibleTo(this) keeps the check marks right even while the frame itself is hidden or
    // minimized.
    m_actions.at(ID_VIEW_TOOLBAR)->setChecked(m_toolBar->isVisibleTo(this));
    m_actions.at(ID_VIEW_STATUS_BAR)->setChecked(statusBar()->isVisibleTo(this));
}

bool CMainFrame::OnCommand(int id) {
    // Refreshing first means a shortcut or tray click cannot run a command whose action has become
    // disabled.
    updateCommandStates();
    const auto found = m_actions.find(id);
    if (found == m_actions.end() || !found->second->isEnabled())
        return false;
    switch (id) {
    case ID_APP_EXIT:
        close();
        return true;
    case ID_VIEW_TOOLBAR:
        m_toolBar->setVisible(!m_toolBar->isVisibleTo(this));
        updateCommandStates();
        return true;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(!statusBar()->isVisibleTo(this));
        updateCommandStates();
        return true;
    case ID_APP_ABOUT:
        showAbout();
        return true;
    default:
        // Before the view exists, this returns false for every view command.
        return m_view && m_view->OnCommand(id);
    }
}

QAction* CMainFrame::commandAction(int id) const {
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

QString CMainFrame::paneText(int index) const {
    // An index outside 0 to kPaneCount-1 gives a null string rather than reading out of range.
    return index >= 0 && index < kPaneCount ? m_panes[index]->text() : QString();
}

QLabel* CMainFrame::pane(int index) const {
    return index >= 0 && index < kPaneCount ? m_panes[index] : nullptr;
}

void CMainFrame::SetStatusText(const QString& text) {
    // An idle message pane says so.
    m_panes[0]->setText(text.isEmpty() ? QString::fromLatin1(kReady) : text);
}

void CMainFrame::ShowChatNotice() {
    // Messages are in plain view on the chat tab: no balloon then.
    if (!m_notifyIcon || selection().CurrentPanel == kPanelChat)
        return;
    m_notifyIcon->ShowBalloon(QString::fromLatin1(kChatNoticeText),
                              QString::fromLatin1(kChatNoticeTitle), kChatNoticeTimeoutMs,
                              BalloonIcon::Information);
}

void CMainFrame::RefreshUserInfo() {
    const QString failure = m_session.refresh();
    if (!failure.isNull()) {
        showMessage(failure);
        return;
    }
    showAccountPanes();
}

void CMainFrame::showAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CMainFrame::showMessage(const QString& text) {
    platform::showAppMessage(text, platform::MessageIcon::None, this);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A close that arrives while a call runs waits for it, so the user goes offline once,
    // after the call, and nothing lands in a closed window.
    if (ServiceCall::busy()) {
        event->ignore();
        // The deferred close runs this handler again once the call has ended, so it passes the
        // same checks then.
        ServiceCall::whenIdle(this, kCloseKey, [this] { close(); });
        return;
    }
    // Going offline is skipped when construction stopped early.
    if (m_created)
        m_session.goOffline();
    if (m_notifyIcon)
        m_notifyIcon->SetIcon(QIcon());
    event->accept();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only key events for widgets in this window count, so Alt in another top-level window does
    // not touch this menu bar.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat is ignored, so holding Alt does not keep toggling the state. The event is
        // still passed on and is never consumed.
        if (key->key() == Qt::Key_Alt && !key->isAutoRepeat())
            m_menuBar->setKeyboardState(type == QEvent::KeyPress);
    }
    return QMainWindow::eventFilter(watched, event);
}
