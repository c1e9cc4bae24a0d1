#pragma once

#include <QString>

#include <functional>

class ContentEdit;
class QDialog;
class QLabel;
class QLineEdit;

/** @short The common template of the question and reply dialogs: a category caption on top,
 *  two single-line rows, a text box and "Send" and "Cancel" at the bottom right. */
namespace postdialog {

/// Names, sizes and decorates the dialog.
void setUp(QDialog& dialog, int id, const char* title);
/// The category caption line.
QLabel* addCaption(QDialog& dialog, int id);
/// Widths of single-line edits, in dialog units: as wide as the text box, or narrower.
inline constexpr int kFullWidth = 445;
inline constexpr int kHalfWidth = 200;
inline constexpr int kNumberWidth = 40;

/// A labelled single-line edit in row 0 or 1.
QLineEdit* addLine(QDialog& dialog, int row, const char* label, int id, int width,
                   const QString& accessibleName);
/// A note after the edit of a row whose edit is the given width.
QLabel* addNote(QDialog& dialog, int row, int editWidth, const char* note);
/// The labelled text box below the two rows.
ContentEdit* addContent(QDialog& dialog, const char* label, int id, int maxChars,
                        const QString& accessibleName);
/// "Send" (the default button, which runs onSend) and "Cancel" (which rejects).
void addButtons(QDialog& dialog, const std::function<void()>& onSend);

} // namespace postdialog
