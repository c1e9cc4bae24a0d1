/*
 * Runs the in-place rename editor of the sidebar. The constructor places the line edit over the
 * given rectangle, fills it with the text and takes the focus. fitText widens an item caption
 * editor as its text changes. close ends the editor on Enter, Escape, Cancel or lost focus: it
 * records the text and whether it was cancelled, schedules the editor's deletion and emits
 * finished at most once.
 */
#include "controls/COutBarEdit.h"

#include <QKeyEvent>

#include <algorithm>

namespace {
// Room for the frame and the cursor around the text.
constexpr int kTextMargin = 12;
} // namespace

COutBarEdit::COutBarEdit(Kind kind, int index, bool smallLayout, const QString& text,
                         const QRect& place, QWidget* parent)
    : QLineEdit(parent)
    , m_kind(kind)
    , m_index(index)
    , m_smallLayout(smallLayout) {
    setFont(parent->font());
    setAccessibleName(kind == FolderKind ? QStringLiteral("Folder name")
                                         : QStringLiteral("Item text"));
    if (kind == ItemKind && !smallLayout)
        setAlignment(Qt::AlignHCenter);
    // One line of text: over the top of a caption, across the middle of a single-line one;
    // a folder button keeps its own height unless that is too low to type in.
    const int lineHeight = sizeHint().height();
    m_place = place;
    if (kind == ItemKind) {
        m_place.setHeight(lineHeight);
        if (smallLayout)
            m_place.moveTop(place.center().y() - lineHeight / 2);
    } else if (m_place.height() < lineHeight) {
        m_place.setHeight(lineHeight);
    }
    m_place.moveTop(std::clamp(m_place.y(), 0, std::max(0, parent->height() - lineHeight)));
    setGeometry(m_place);
    setText(text);
    selectAll();
    if (kind == ItemKind)
        connect(this, &QLineEdit::textChanged, this, &COutBarEdit::fitText);
    // Sizes the editor for the initial text, because textChanged is connected only after setText
    // has run.
    fitText();
    show();
    setFocus(Qt::OtherFocusReason);
}

COutBarEdit::Kind COutBarEdit::kind() const {
    return m_kind;
}

int COutBarEdit::index() const {
    return m_index;
}

bool COutBarEdit::cancelled() const {
    return m_cancelled;
}

QString COutBarEdit::editedText() const {
    return m_editedText;
}

void COutBarEdit::Cancel() {
    close(true);
}

void COutBarEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        close(false);
        return;
    case Qt::Key_Escape:
        close(true);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void COutBarEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    close(false);
}

void COutBarEdit::close(bool cancel) {
    // The flag stops a second close from emitting finished again, such as the focus loss that
    // hiding the editor after Enter can cause.
    if (m_closed)
        return;
    m_closed = true;
    m_cancelled = cancel;
    m_editedText = text();
    hide();
    // Deletion waits for the event loop, so a receiver of finished can still read editedText and
    // index from the editor.
    deleteLater();
    if (!m_cancelled && !m_editedText.isEmpty())
        emit finished(this);
}

void COutBarEdit::fitText() {
    if (m_kind != ItemKind || !parentWidget())
        return;
    const int limit = parentWidget()->width();
    const int wanted = fontMetrics().horizontalAdvance(text()) + kTextMargin;
    // Example: place x 10, width 60, a parent 100 wide and text needing 80 pixels: wanted is 92,
    // width is 92, centre is 40, left is -6, which is clamped to 0.
    const int width = std::min(limit, std::max(m_place.width(), wanted));
    const int centre = m_place.x() + m_place.width() / 2;
    const int left = m_smallLayout ? m_place.x() : centre - width / 2;
    setGeometry(std::clamp(left, 0, std::max(0, limit - width)), y(), width, height());
}
