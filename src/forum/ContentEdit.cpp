/*
 * Keeps a plain text box within m_maxChars characters by trimming, after each change, the
 * overflowing end of what was just inserted.
 */
#include "forum/ContentEdit.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

ContentEdit::ContentEdit(int maxChars, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_maxChars(maxChars) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this, &ContentEdit::onContentsChange);
}

// With a limit of 10, text of 8 and 5 pasted at 8: length 13, overflow 3, end 13, start 10, so
// characters 10 to 12 go; the removal re-enters with added 0 and returns.
void ContentEdit::onContentsChange(int position, int /*removed*/, int added) {
    // The document counts one closing paragraph mark beyond the text.
    const int length = document()->characterCount() - 1;
    const int overflow = length - m_maxChars;
    if (overflow <= 0 || added <= 0)
        return;
    const int end = std::clamp(position + added, 0, length);
    const int start = std::max(0, end - std::min(overflow, added));
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}
