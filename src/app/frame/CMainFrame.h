#pragma once

#include "controls/LoginIdentity.h"
#include "controls/MainFrameInterface.h"

#include <QMainWindow>

/** @short The main window: menu bar, toolbar, the view with its panels, the status bar and
 *  the notification icon; holds the logged-in user's identity. */
class CMainFrame : public QMainWindow, public MainFrameInterface {
    Q_OBJECT
public:
    /// @param userDocument the text GetUserByUserName returned at login.
    explicit CMainFrame(const QString& userDocument, QWidget* parent = nullptr);
    ~CMainFrame() override;

    /// False when the user document could not be read: the frame must not be shown.
    bool created() const { return m_created; }

    LoginIdentity identity() const override { return m_identity; }
    void SetStatusText(const QString& text) override;
    void ShowChatNotice() override;
    void RefreshUserInfo() override;

private:
    LoginIdentity m_identity;
    bool m_created = false;
};
