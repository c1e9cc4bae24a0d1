#include "controls/CLinkRichEdit.h"

#include "platform/OpenUrl.h"
#include "res/resource.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextCursor>

#include <functional>

namespace {

const char kFontFamily[] = "Arial";

// Web and mail addresses worth a link; anything else stays plain text.
const QRegularExpression& linkPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(((?:https?://|ftp://|mailto:|www\.))[^\s<>"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Punctuation that ends a sentence rather than an address, in Latin and full-width forms.
bool isTrailingPunctuation(QChar c) {
    static const QString marks =
        QStringLiteral(".,;:!?'\u3001\u3002\uFF01\uFF0C\uFF1A\uFF1B\uFF1F");
    return marks.contains(c);
}

// A closing bracket belongs to the address only when the address opened it.
bool isUnopenedBracket(QStringView text, QChar c) {
    static const std::pair<QChar, QChar> pairs[] = {
        {u'(', u')'}, {u'[', u']'}, {u'{', u'}'}, {u'\uFF08', u'\uFF09'}};
    for (const auto& [open, close] : pairs) {
        if (c == close)
            return text.count(open) < text.count(close);
    }
    return false;
}

// The length of the address at the start of a match, without the punctuation after it.
qsizetype linkLength(QStringView match) {
    qsizetype length = match.size();
    while (length > 0) {
        const QChar last = match[length - 1];
        if (!isTrailingPunctuation(last) && !isUnopenedBracket(match.left(length), last))
            break;
        --length;
    }
    return length;
}

QTextCharFormat appendFormat(const QColor& colour) {
    QTextCharFormat format;
    format.setFontFamilies({QString::fromLatin1(kFontFamily)});
    format.setFontPointSize(CLinkRichEdit::kPointSize);
    format.setFontWeight(QFont::Normal);
    format.setFontUnderline(false);
    format.setForeground(colour);
    return format;
}

void addMenuItem(QMenu* menu, int id, const char* text, bool enabled,
                 const std::function<void()>& command) {
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setObjectName(QString::number(id));
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, menu, command);
}

} // namespace

CLinkRichEdit::CLinkRichEdit(QWidget* parent)
    : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    QTextCharFormat format = currentCharFormat();
    format.setForeground(QColor(Qt::black));
    setCurrentCharFormat(format);
    connect(this, &QTextBrowser::anchorClicked, this, &CLinkRichEdit::openLink);
}

void CLinkRichEdit::AppendText(const QString& text) {
    append(text, QColor(Qt::black));
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void CLinkRichEdit::AppendRedText(const QString& text) {
    append(text, QColor(255, 0, 0));
}

void CLinkRichEdit::append(const QString& text, const QColor& colour) {
    // Appending is not an edit the user could undo.
    document()->setUndoRedoEnabled(false);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const QTextCharFormat format = appendFormat(colour);
    int done = 0;
    if (m_linkDetection) {
        auto matches = linkPattern().globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const qsizetype length = linkLength(match.capturedView());
            // A bare prefix is no address, and a very long one is not made a link at all.
            if (length <= match.capturedLength(1) || length > kMaxLinkLength)
                continue;
            const QString link = match.captured().left(length);
            cursor.insertText(text.mid(done, match.capturedStart() - done), format);
            QTextCharFormat linkFormat = format;
            QString href = link;
            if (href.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
                href.prepend(QLatin1String("http://"));
            linkFormat.setAnchor(true);
            linkFormat.setAnchorHref(href);
            cursor.insertText(link, linkFormat);
            done = match.capturedStart() + length;
        }
    }
    cursor.insertText(text.mid(done), format);
    document()->setUndoRedoEnabled(true);
    clearSelection();
}

void CLinkRichEdit::clearSelection() {
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    setTextCursor(cursor);
}

void CLinkRichEdit::clearSelectedText() {
    // Like cut and paste, clearing leaves a read-only transcript alone.
    if (isReadOnly())
        return;
    QTextCursor cursor = textCursor();
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

void CLinkRichEdit::openLink(const QUrl& link) {
    // Always whole: a shortened address would open some other page. Links are bounded when
    // they are made.
    const QString text = link.toString();
    if (!text.isEmpty())
        platform::openUrl(text);
}

QMenu* CLinkRichEdit::createEditMenu() {
    const bool selected = textCursor().hasSelection();
    // Commands that change the text cannot act on a read-only transcript.
    const bool editable = !isReadOnly();
    auto* menu = new QMenu(this);
    addMenuItem(menu, ID_RICH_UNDO, "&Undo", editable && document()->isUndoAvailable(),
                [this] { undo(); });
    menu->addSeparator();
    addMenuItem(menu, ID_RICH_CUT, "&Cut", editable && selected, [this] { cut(); });
    addMenuItem(menu, ID_RICH_COPY, "&Copy", selected, [this] { copy(); });
    addMenuItem(menu, ID_RICH_PASTE, "&plaster", editable && canPaste(), [this] { paste(); });
    addMenuItem(menu, ID_RICH_CLEAR, "&Clear", editable && selected,
                [this] { clearSelectedText(); });
    menu->addSeparator();
    addMenuItem(menu, ID_RICH_SELECTALL, "Select All", true, [this] { selectAll(); });
    return menu;
}

void CLinkRichEdit::contextMenuEvent(QContextMenuEvent* event) {
    setFocus(Qt::MouseFocusReason);
    QMenu* menu = createEditMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
