#pragma once

#include <QUrl>
#include <QWidget>

class QVBoxLayout;
class QWebEngineProfile;
class QWebEngineView;

/** @short The embedded web browser of the forum and search panels; it shows one thread page.
 *
 * The page view, with its renderer process (tens of megabytes), is created when the browser
 * is first told to open a page, so a panel that never shows a thread costs nothing. Pages
 * are loaded in a private profile of this browser that keeps nothing on disk: thread
 * addresses carry the user's password. Printing, previewing and saving work on view().
 */
class CWebBrowser2 : public QWidget {
    Q_OBJECT
public:
    explicit CWebBrowser2(QWidget* parent = nullptr);
    ~CWebBrowser2() override;

    /** Starts loading the page at the address and shows it in the browser. An address that
     * is not a valid absolute URL, or a javascript: address (which would run in the page
     * already shown instead of opening one), is refused: false, and the browser keeps its
     * page.
     */
    bool Navigate(const QString& address);
    /// Loads the current page again; nothing before the first page.
    void Refresh();

    /// The address last given to Navigate; empty before the first page.
    QUrl address() const;
    /// The page view; null until the first page is opened.
    QWebEngineView* view() const;

signals:
    /// A page load ended, successfully or not.
    void loadFinished(bool ok);

private:
    void createView();

    QVBoxLayout* m_layout = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    QWebEngineView* m_view = nullptr;
    QUrl m_address;
};
