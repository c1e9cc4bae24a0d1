#pragma once

#include <QString>

#include <functional>
#include <vector>

class QObject;

namespace platform {

/** @short The one way any layer shows a modal message box.
 *
 * The layers below the windows have no widgets: the application installs a handler that
 * shows a real box, tests install a MessageBoxRecorder so that no box ever blocks them.
 * Without a handler the text goes to standard error and the default answer is returned.
 */

enum class MessageIcon { None, Exclamation, Error, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
/// The button the user chose; the values are the classic dialog result codes.
enum class MessageResult { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

/// The application's title: the caption of its message boxes and of its main window.
inline constexpr char kAppTitle[] = "Kestrix 2005";

struct MessageBoxRequest {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    QObject* owner = nullptr; ///< the window that owns the box, when there is one
};

using MessageBoxHandler = std::function<MessageResult(const MessageBoxRequest&)>;

/// Shows a modal box through the installed handler and returns the chosen button. Called on
/// another thread, it waits while the application's thread shows the box; that thread must be
/// running an event loop then (as it does while ServiceCall runs a call).
MessageResult showMessageBox(const MessageBoxRequest& request);

/// Shows an application box: caption kAppTitle and an OK button.
MessageResult showAppMessage(const QString& text, MessageIcon icon = MessageIcon::None,
                             QObject* owner = nullptr);

/// Installs a handler (an empty one restores the default) and returns the previous one.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

/// The answer a box gives when nobody chooses: its first button.
MessageResult defaultResult(MessageButtons buttons);

/** @short Records every box while it lives and answers them from a queue (then the default). */
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void queueAnswer(MessageResult answer);
    const std::vector<MessageBoxRequest>& requests() const { return m_requests; }
    QStringList texts() const;
    void clear() { m_requests.clear(); }

private:
    std::vector<MessageBoxRequest> m_requests;
    std::vector<MessageResult> m_answers;
    MessageBoxHandler m_previous;
};

} // namespace platform
