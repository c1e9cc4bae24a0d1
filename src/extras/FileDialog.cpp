/*
 * Sends every save-file question either to a handler kept in a function-local static or, when none
 * is installed, to the desktop's save dialog. setSaveFileHandler swaps the handler and returns the
 * old one. SaveFileRecorder installs its own handler when it is built and puts the previous one
 * back when it is destroyed, so nested recorders must be destroyed in reverse order.
 */
#include "extras/FileDialog.h"

#include <QFileDialog>

namespace extras {

namespace {

QString showDesktopDialog(const SaveFileRequest& request) {
    // Qt's dialog asks before it replaces an existing file.
    return QFileDialog::getSaveFileName(request.owner, QString(), request.defaultName,
                                        request.filter);
}

// A function-local static is constructed on first use, so it is ready even when a handler is set
// during static initialisation.
SaveFileHandler& installedHandler() {
    static SaveFileHandler handler;
    return handler;
}

} // namespace

QString askSaveFileName(const SaveFileRequest& request) {
    if (const SaveFileHandler& handler = installedHandler())
        return handler(request);
    return showDesktopDialog(request);
}

SaveFileHandler setSaveFileHandler(SaveFileHandler handler) {
    SaveFileHandler previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

SaveFileRecorder::SaveFileRecorder() {
    // The lambda captures this, so the recorder must outlive every call made through it. Answers
    // are given first in, first out; once the queue is empty, the empty string reads as cancel.
    m_previous = setSaveFileHandler([this](const SaveFileRequest& request) {
        m_requests.push_back(request);
        if (m_answers.empty())
            return QString();
        const QString answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        return answer;
    });
}

SaveFileRecorder::~SaveFileRecorder() {
    setSaveFileHandler(std::move(m_previous));
}

void SaveFileRecorder::queueAnswer(const QString& path) {
    m_answers.push_back(path);
}

} // namespace extras
