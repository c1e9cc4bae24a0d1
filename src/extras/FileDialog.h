#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace extras {

/** @short The one way the side services ask for a file to save to.
 *
 * The program shows the desktop's save dialog; tests install a SaveFileRecorder, so no dialog
 * ever blocks them.
 */
struct SaveFileRequest {
    QString defaultName; ///< the file name offered
    QString filter;      ///< the file type: a description ending in "(pattern)"
    QWidget* owner = nullptr;
};

/// The full path chosen; empty when the user cancelled.
using SaveFileHandler = std::function<QString(const SaveFileRequest&)>;

QString askSaveFileName(const SaveFileRequest& request);

/// Installs a handler (an empty one restores the desktop dialog) and returns the previous one.
SaveFileHandler setSaveFileHandler(SaveFileHandler handler);

/** @short Records every request while it lives and answers from a queue (then: cancel). */
class SaveFileRecorder {
public:
    SaveFileRecorder();
    ~SaveFileRecorder();
    SaveFileRecorder(const SaveFileRecorder&) = delete;
    SaveFileRecorder& operator=(const SaveFileRecorder&) = delete;

    void queueAnswer(const QString& path);
    const std::vector<SaveFileRequest>& requests() const { return m_requests; }

private:
    std::vector<SaveFileRequest> m_requests;
    std::vector<QString> m_answers;
    SaveFileHandler m_previous;
};

} // namespace extras
