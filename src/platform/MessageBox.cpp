/*
 * Routes every modal message through one process-wide handler. showMessageBox first moves a call
 * from another thread onto the application's thread. It then calls the installed handler, or
 * prints the caption and text to standard error and returns the first button's answer.
 * setMessageBoxHandler swaps the handler and returns the old one. MessageBoxRecorder keeps that
 * old handler and puts it back in its destructor, so recorders nest when they are destroyed in
 * reverse order.
 */
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <cstdio>

namespace platform {

namespace {

MessageBoxHandler& installedHandler() {
    // A function-local static is built on first use and shared by every caller in the process.
    static MessageBoxHandler handler;
    return handler;
}

} // namespace

// For example, YesNoCancel gives Yes and RetryCancel gives Retry. The final return is reached only
// for a value outside the enumerators.
MessageResult defaultResult(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        return MessageResult::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageResult::Yes;
    case MessageButtons::RetryCancel:
        return MessageResult::Retry;
    }
    return MessageResult::Ok;
}

MessageResult showMessageBox(const MessageBoxRequest& request) {
    // A box belongs to the windows' thread: a call made while a worker runs a service call
    // (the mail client's own messages) waits there for the answer.
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object the box is shown on the calling thread.
    if (application && QThread::currentThread() != application->thread()) {
        // The result is preset to the default, so it still holds an answer if the queued call does
        // not run. The lambda may capture by reference because the blocking connection waits until
        // it has finished. The inner call runs on the application's thread and so does not queue
        // again.
        MessageResult result = defaultResult(request.buttons);
        QMetaObject::invokeMethod(
            application, [&] { result = showMessageBox(request); }, Qt::BlockingQueuedConnection);
        return result;
    }
    // The handler is tested for being non-empty; an empty handler means the default behaviour.
    if (const MessageBoxHandler& handler = installedHandler())
        return handler(request);
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(request.caption), qUtf8Printable(request.text));
    return defaultResult(request.buttons);
}

MessageResult showAppMessage(const QString& text, MessageIcon icon, QObject* owner) {
    MessageBoxRequest request;
    request.text = text;
    request.caption = QString::fromUtf8(kAppTitle);
    request.icon = icon;
    request.owner = owner;
    return showMessageBox(request);
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    // The handler is moved out and the slot is then overwritten, so no copy of the function object
    // is made.
    MessageBoxHandler previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

MessageBoxRecorder::MessageBoxRecorder() {
    // The handler captures this, so it is valid only while the recorder lives. Answers are used
    // first in, first out. For example, with Cancel queued and two OkCancel boxes, the first box
    // gets Cancel and the second gets the default, Ok.
    m_previous = setMessageBoxHandler([this](const MessageBoxRequest& request) {
        m_requests.push_back(request);
        if (m_answers.empty())
            return defaultResult(request.buttons);
        const MessageResult answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    setMessageBoxHandler(std::move(m_previous));
}

void MessageBoxRecorder::queueAnswer(MessageResult answer) {
    m_answers.push_back(answer);
}

// Texts come in the order the boxes were shown, since the last clear.
QStringList MessageBoxRecorder::texts() const {
    QStringList texts;
    for (const MessageBoxRequest& request : m_requests)
        texts << request.text;
    return texts;
}

} // namespace platform
