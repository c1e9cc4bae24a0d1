/*
 * Sends print-setup and preview requests to handlers held in two function-local statics, or to
 * Qt's desktop dialogs when none are set. Each setter swaps in a handler and returns the old one.
 * PrintDialogRecorder installs handlers that point the printer at a PDF file and count the calls,
 * and its destructor restores the previous handlers.
 */
#include "extras/PrintDialog.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace extras {

namespace {

bool showDesktopPrintDialog(QPrinter& printer, QWidget* owner) {
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

void showDesktopPreview(QPrinter& printer, QWidget* owner, const PaintPages& paint) {
    QPrintPreviewDialog dialog(&printer, owner);
    // paintRequested fires whenever the preview needs its pages drawn. With the dialog as context
    // object, the connection ends with the dialog.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
    dialog.exec();
}

PrintSetupHandler& installedSetup() {
    static PrintSetupHandler handler;
    return handler;
}

PreviewHandler& installedPreview() {
    static PreviewHandler handler;
    return handler;
}

// Pages are rendered as images at the printer's resolution; the screen's keeps them small.
constexpr int kRecorderResolution = 96;

// Runs before any painting and overrides the caller's settings: output goes to path and the
// resolution drops to 96, replacing the 300 that the thread printing sets.
void printIntoPdf(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(kRecorderResolution);
    printer.setOutputFileName(path);
}

} // namespace

bool askPrintSetup(QPrinter& printer, QWidget* owner) {
    if (const PrintSetupHandler& handler = installedSetup())
        return handler(printer, owner);
    return showDesktopPrintDialog(printer, owner);
}

void showPrintPreview(QPrinter& printer, QWidget* owner, const PaintPages& paint) {
    if (const PreviewHandler& handler = installedPreview()) {
        handler(printer, owner, paint);
        return;
    }
    showDesktopPreview(printer, owner, paint);
}

PrintSetupHandler setPrintSetupHandler(PrintSetupHandler handler) {
    PrintSetupHandler previous = std::move(installedSetup());
    installedSetup() = std::move(handler);
    return previous;
}

PreviewHandler setPreviewHandler(PreviewHandler handler) {
    PreviewHandler previous = std::move(installedPreview());
    installedPreview() = std::move(handler);
    return previous;
}

PrintDialogRecorder::PrintDialogRecorder(const QString& pdfPath, bool printAnswer)
    : m_pdfPath(pdfPath)
    , m_printAnswer(printAnswer) {
    // The owner is ignored and the answer comes at once. The printer is pointed at the PDF even
    // when m_printAnswer is false.
    m_previousSetup = setPrintSetupHandler([this](QPrinter& printer, QWidget*) {
        ++m_printSetups;
        printIntoPdf(printer, m_pdfPath);
        return m_printAnswer;
    });
    m_previousPreview =
        setPreviewHandler([this](QPrinter& printer, QWidget*, const PaintPages& paint) {
            ++m_previews;
            printIntoPdf(printer, m_pdfPath);
            // paint runs once, synchronously, per preview; the desktop preview may call it again
            // on every redraw.
            paint(&printer);
        });
}

// Restores in the order it installed. A handler that another object set in the meantime is
// overwritten.
PrintDialogRecorder::~PrintDialogRecorder() {
    setPrintSetupHandler(std::move(m_previousSetup));
    setPreviewHandler(std::move(m_previousPreview));
}

} // namespace extras
