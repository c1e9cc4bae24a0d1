#pragma once

#include <QPointer>
#include <QString>

class CWebBrowser2;
class QWidget;

/** @short Saves the page a browser shows as a single-file web archive (MHTML).
 *
 * The browser writes the file itself; the saver waits for it (bounded, user input held) so
 * the caller knows how the save ended. One save runs at a time.
 */
class CWebPageSaver {
public:
    /// Longest wait for the browser to write the file.
    static constexpr int kSaveTimeoutMs = 60000;
    /// The path used when none was set.
    static constexpr char kUntitled[] = "untitled";

    /// The browser whose page is saved; it is held weakly, only for the next save.
    void Attach(CWebBrowser2* browser);
    void SetPath(const QString& path);
    /// True when the browser wrote the whole file.
    bool Save();
    /// Why the last save failed, as the browser says; empty when it gave no reason.
    const QString& ErrorString() const { return m_error; }

private:
    QPointer<CWebBrowser2> m_browser;
    QString m_path;
    QString m_error;
    bool m_saving = false;
};

/// Asks where to save thread threadId (offering "<id>.mhtml") and saves the browser's page
/// there; a save that fails is reported. Nothing happens when the user cancels.
void SaveThreadPage(CWebPageSaver& saver, CWebBrowser2& browser, int threadId, QWidget* owner);
