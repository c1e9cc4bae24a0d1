#pragma once

#include <QPlainTextEdit>

/** @short The multi-line text box of the question and reply dialogs: Return starts a new
 *  line, a vertical scroll bar, and at most a fixed number of characters.
 *
 * Text typed or pasted beyond the limit is cut off where it was inserted, so what the user
 * already wrote stays whole.
 */
class ContentEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    ContentEdit(int maxChars, QWidget* parent);

    int maxChars() const { return m_maxChars; }

private:
    void onContentsChange(int position, int removed, int added);

    int m_maxChars;
};
