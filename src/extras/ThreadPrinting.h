#pragma once

class CWebBrowser2;
class QWidget;

/** @short Printing and previewing the thread page of a panel's browser.
 *
 * Both put the stored page footer (see PageFooter.h) at the bottom of every printed page and
 * go through the print dialog seam (PrintDialog.h). The page is rendered while user input is
 * held, as a modal wait holds it.
 */

/// Lets the user set up the printer and prints the page. False when the browser shows no page
/// or the user cancelled.
bool PrintThreadPage(CWebBrowser2& browser, QWidget* owner);

/// Shows the print preview of the page. False when the browser shows no page.
bool PreviewThreadPage(CWebBrowser2& browser, QWidget* owner);
