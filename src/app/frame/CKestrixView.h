#pragma once

#include "session/ForumService.h"

#include <QWidget>

#include <functional>
#include <map>

class CPanelTabCtrl;

/** @short The client area of the main window: the panel tab control, and the commands that
 *  act on the panels.
 *
 * A command is available once a handler is registered for it; the frame keeps the others
 * disabled.
 */
class CKestrixView : public QWidget {
    Q_OBJECT
public:
    using CommandHandler = std::function<void()>;

    explicit CKestrixView(QWidget* parent = nullptr);

    CPanelTabCtrl* tabCtrl() const { return m_tabCtrl; }

    void setCommandHandler(int id, CommandHandler handler);
    bool handlesCommand(int id) const;
    /// Runs the command's handler; false when it has none.
    bool OnCommand(int id);

signals:
    void commandsChanged();

private:
    void registerCommands();
    /// A personal list of the current forum panel; the refusal when no forum is shown.
    void listPersonal(ThreadListMode mode, const char* refusal);
    void OnFresh();
    void OnAsk();
    void OnAnswer();
    void OnSearchThread();
    void OnSendChat();
    void OnUserInfo();
    void openWebPage(const char* path);
    void showMessage(const char* text);

    CPanelTabCtrl* m_tabCtrl;
    std::map<int, CommandHandler> m_handlers;
};
