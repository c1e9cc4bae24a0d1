#pragma once

#include <QDialog>

/** @short A small modeless window with one line of text and no buttons.
 *
 * Shown while blocking server calls run: painted once at once, then not again until the
 * calls are over. It deletes itself when it is closed.
 */
class WaitWindow : public QDialog {
    Q_OBJECT
public:
    /// @param resourceId the dialog template's id, set as objectName
    /// @param widthDu width of the window in dialog units
    WaitWindow(int resourceId, const QString& title, const QString& text, int widthDu,
               QWidget* parent);

    /// Shows the window and paints it at once, before the blocking server calls.
    void showNow();
};
