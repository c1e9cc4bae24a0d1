#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

/** @short The one way any layer opens a web page in the user's default browser.
 *
 * This layer has no GUI: the application installs a handler that opens the page for real,
 * tests install an OpenUrlRecorder. Without a handler the address goes to standard error
 * and nothing is opened.
 */

using OpenUrlHandler = std::function<bool(const QString& url)>;

/// Opens the address through the installed handler; true when the page was handed over.
bool openUrl(const QString& url);

/// Installs a handler (an empty one restores the default) and returns the previous one.
OpenUrlHandler setOpenUrlHandler(OpenUrlHandler handler);

/** @short Records every address opened while it lives; answers with a chosen result. */
class OpenUrlRecorder {
public:
    explicit OpenUrlRecorder(bool result = true);
    ~OpenUrlRecorder();
    OpenUrlRecorder(const OpenUrlRecorder&) = delete;
    OpenUrlRecorder& operator=(const OpenUrlRecorder&) = delete;

    const QStringList& urls() const { return m_urls; }
    void setResult(bool result) { m_result = result; }
    void clear() { m_urls.clear(); }

private:
    QStringList m_urls;
    bool m_result;
    OpenUrlHandler m_previous;
};

} // namespace platform
