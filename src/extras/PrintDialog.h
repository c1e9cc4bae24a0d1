#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace extras {

/** @short The one way the side services show the print and print preview dialogs.
 *
 * The program shows the desktop's dialogs; tests install a PrintDialogRecorder, which prints
 * into a PDF file instead, so no dialog ever blocks them.
 */

/// Lets the user set up the printer; false when printing was cancelled.
using PrintSetupHandler = std::function<bool(QPrinter& printer, QWidget* owner)>;
/// Draws the document onto a printer; the preview calls it for its pages.
using PaintPages = std::function<void(QPrinter* printer)>;
/// Shows the preview of what paint draws, until the user closes it.
using PreviewHandler =
    std::function<void(QPrinter& printer, QWidget* owner, const PaintPages& paint)>;

bool askPrintSetup(QPrinter& printer, QWidget* owner);
void showPrintPreview(QPrinter& printer, QWidget* owner, const PaintPages& paint);

/// Install handlers (empty ones restore the desktop dialogs) and return the previous ones.
PrintSetupHandler setPrintSetupHandler(PrintSetupHandler handler);
PreviewHandler setPreviewHandler(PreviewHandler handler);

/** @short While it lives, print setups are answered at once and previews are painted once,
 *  each into the PDF file given (a printer at screen resolution), and counted. */
class PrintDialogRecorder {
public:
    explicit PrintDialogRecorder(const QString& pdfPath, bool printAnswer = true);
    ~PrintDialogRecorder();
    PrintDialogRecorder(const PrintDialogRecorder&) = delete;
    PrintDialogRecorder& operator=(const PrintDialogRecorder&) = delete;

    int printSetups() const { return m_printSetups; }
    int previews() const { return m_previews; }

private:
    QString m_pdfPath;
    bool m_printAnswer;
    int m_printSetups = 0;
    int m_previews = 0;
    PrintSetupHandler m_previousSetup;
    PreviewHandler m_previousPreview;
};

} // namespace extras
