#pragma once

#include "session/LoginIdentity.h"

#include <QString>

/** @short What the main frame offers the panels and dialogs below it.
 *
 * The frame registers itself while it lives (instance()), so lower layers reach the
 * identity, the status bar's message pane and the chat balloon without knowing the frame.
 */
class MainFrameInterface {
public:
    virtual ~MainFrameInterface();

    virtual LoginIdentity identity() const = 0;
    /// Replaces the text of the message pane (pane 0); an empty text shows the idle text.
    virtual void SetStatusText(const QString& text) = 0;
    /// Announces a waiting chat message with a balloon on the notification icon.
    virtual void ShowChatNotice() = 0;
    /// Asks the server again for credit, points and the online count.
    virtual void RefreshUserInfo() = 0;

    /// The frame that is up, or nullptr before it exists and after it is gone.
    static MainFrameInterface* instance();
    /// The identity of the frame that is up; an empty one when no frame is.
    static LoginIdentity currentIdentity();

protected:
    MainFrameInterface();
    MainFrameInterface(const MainFrameInterface&) = delete;
    MainFrameInterface& operator=(const MainFrameInterface&) = delete;
};
