/*
 * Save asks the attached browser's page to write itself as MHTML. It then runs a local event loop
 * until the matching download finishes or kSaveTimeoutMs passes. SaveThreadPage wraps the save: it
 * shows a file dialog, attaches and detaches the browser around the save, and reports a failure.
 */
#include "extras/CWebPageSaver.h"

#include "controls/CWebBrowser2.h"
#include "extras/ExtrasTexts.h"
#include "extras/FileDialog.h"
#include "platform/MessageBox.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

void CWebPageSaver::Attach(CWebBrowser2* browser) {
    m_browser = browser;
}

void CWebPageSaver::SetPath(const QString& path) {
    m_path = path;
}

bool CWebPageSaver::Save() {
    m_error.clear();
    if (m_path.isEmpty())
        m_path = QString::fromLatin1(kUntitled);
    QWebEngineView* view = m_browser ? m_browser->view() : nullptr;
    // m_saving refuses a second save started from events handled during the wait below.
    if (!view || m_saving)
        return false;
    m_saving = true;
    QWebEnginePage* page = view->page();

    QEventLoop wait;
    QPointer<QWebEngineDownloadRequest> download;
    const QMetaObject::Connection requested = QObject::connect(
        page->profile(), &QWebEngineProfile::downloadRequested, &wait,
        [&](QWebEngineDownloadRequest* request) {
            // Only the first save-page request from this page is taken; other downloads of the
            // shared profile are left alone.
            if (download || !request->isSavePageDownload() || request->page() != page)
                return;
            download = request;
            QObject::connect(request, &QWebEngineDownloadRequest::isFinishedChanged, &wait,
                             &QEventLoop::quit);
        });
    page->save(m_path, QWebEngineDownloadRequest::MimeHtmlSaveFormat);
    QTimer::singleShot(kSaveTimeoutMs, &wait, &QEventLoop::quit);
    // The download may already be finished, and then the loop is skipped; user input is held while
    // waiting.
    if (!download || !download->isFinished())
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(requested);

    bool saved = false;
    if (download) {
        saved = download->state() == QWebEngineDownloadRequest::DownloadCompleted;
        // A save still running when the wait ends is cancelled and counts as failed.
        if (!download->isFinished())
            download->cancel();
        if (!saved)
            m_error = download->interruptReasonString();
    }
    m_saving = false;
    return saved;
}

void SaveThreadPage(CWebPageSaver& saver, CWebBrowser2& browser, int threadId, QWidget* owner) {
    const QString path =
        extras::askSaveFileName({QStringLiteral("%1.mhtml").arg(threadId),
                                 QString::fromUtf8(extrastext::kThreadFileFilter), owner});
    if (path.isEmpty())
        return;
    saver.Attach(&browser);
    saver.SetPath(path);
    const bool saved = saver.Save();
    // Detached at once, so the saver holds the browser only for this save.
    saver.Attach(nullptr);
    if (!saved) {
        const QString reason = saver.ErrorString().isEmpty()
                                   ? QString::fromUtf8(extrastext::kSaveNoAnswer)
                                   : saver.ErrorString();
        platform::showAppMessage(QString::fromUtf8(extrastext::kSaveFailed).arg(reason),
                                 platform::MessageIcon::None, owner);
    }
}
