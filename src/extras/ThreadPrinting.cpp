#include "extras/ThreadPrinting.h"

#include "controls/CWebBrowser2.h"
#include "extras/PageFooter.h"
#include "extras/PrintDialog.h"

#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

namespace {

// Dots per inch of printed pages: the page is rendered as pictures at this resolution.
constexpr int kPrintResolution = 300;
// Longest wait for the page to take its footer.
constexpr int kScriptTimeoutMs = 10000;

// Puts the footer into the page: an element shown only in print, fixed to the bottom, which
// the browser repeats on every printed page. The text goes in as text, never as markup. The
// browser's print viewport is as tall as the whole sheet, while the printed area leaves out
// the top and bottom margins: the footer stands that far above the viewport's bottom.
constexpr char kFooterScript[] =
    "(function (text, bottom) {"
    "  var id = 'kestrix-print-footer';"
    "  var footer = document.getElementById(id);"
    "  if (!footer) {"
    "    var style = document.createElement('style');"
    "    style.textContent = '#' + id + ' { display: none; }'"
    "      + ' @media print { #' + id + ' { display: block; position: fixed; left: 0;'"
    "      + ' right: 0; text-align: center; font: 9pt Arial, sans-serif; color: #000; } }';"
    "    (document.head || document.documentElement).appendChild(style);"
    "    footer = document.createElement('div');"
    "    footer.id = id;"
    "    (document.body || document.documentElement).appendChild(footer);"
    "  }"
    "  footer.style.bottom = bottom + 'px';"
    "  footer.textContent = text;"
    "  return true;"
    "})(%1, %2)";

// CSS pixels per point.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// A JavaScript string literal of the text.
QString scriptString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

void putFooter(QWebEngineView& view, const QPrinter& printer) {
    // The address without its query and user: thread addresses carry the password.
    const QString address =
        view.url().adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString();
    const QString footer = pagefooter::ExpandFooter(
        pagefooter::StoredFooter(), QDateTime::currentDateTime(), address, view.title());

    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Point);
    const int bottom = qRound((margins.top() + margins.bottom()) * kPixelsPerPoint);

    // The answer comes from the event loop, and may come after the wait gave up: it then
    // finds the loop gone.
    QEventLoop wait;
    auto loop = std::make_shared<QPointer<QEventLoop>>(&wait);
    view.page()->runJavaScript(
        QString::fromLatin1(kFooterScript).arg(scriptString(footer), QString::number(bottom)),
        QWebEngineScript::ApplicationWorld, [loop](const QVariant&) {
            if (*loop)
                (*loop)->quit();
        });
    QTimer::singleShot(kScriptTimeoutMs, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

// Renders the page with its footer onto the printer (as the user set it up) and waits until
// the browser is done with it.
void paintPage(QWebEngineView& view, QPrinter* printer) {
    putFooter(view, *printer);
    QEventLoop wait;
    QObject::connect(&view, &QWebEngineView::printFinished, &wait, &QEventLoop::quit);
    QObject::connect(&view, &QObject::destroyed, &wait, &QEventLoop::quit);
    view.print(printer);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

bool PrintThreadPage(CWebBrowser2& browser, QWidget* owner) {
    QWebEngineView* view = browser.view();
    if (!view)
        return false;
    QPrinter printer;
    printer.setResolution(kPrintResolution);
    if (!extras::askPrintSetup(printer, owner))
        return false;
    paintPage(*view, &printer);
    return true;
}

bool PreviewThreadPage(CWebBrowser2& browser, QWidget* owner) {
    QPointer<QWebEngineView> view = browser.view();
    if (!view)
        return false;
    QPrinter printer;
    printer.setResolution(kPrintResolution);
    extras::showPrintPreview(printer, owner, [view](QPrinter* target) {
        if (view)
            paintPage(*view, target);
    });
    return true;
}
