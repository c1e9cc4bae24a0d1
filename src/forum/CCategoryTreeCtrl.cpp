/*
 * Builds a one-column category tree without a header and replaces its default tool tips with the
 * keyword list of the column under the cursor, wrapped by WrapToolTipText.
 */
#include "forum/CCategoryTreeCtrl.h"

#include "forum/Catalogue.h"
#include "forum/ForumTree.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>

CCategoryTreeCtrl::CCategoryTreeCtrl(QWidget* parent)
    : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    setAccessibleName(QStringLiteral("Categories"));
}

QString CCategoryTreeCtrl::keywordsAt(const QPoint& viewportPos) const {
    // ColumnIdOfItem turns the item under the point, which may be none, into a column id. A
    // catalogue miss gives an empty string, which means no tip.
    const int columnId = ColumnIdOfItem(itemAt(viewportPos));
    return catalogue::ColumnKeywords(columnId).value_or(QString());
}

bool CCategoryTreeCtrl::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTreeWidget::viewportEvent(event);

    const auto* help = static_cast<QHelpEvent*>(event);
    const QString keywords = keywordsAt(help->pos());
    // Returning true after ignoring the event keeps the base class from showing a tip of its own,
    // and hideText removes a tip left over from another item.
    if (keywords.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // The tip stays while the cursor is on the item it describes.
    const QString wrapped =
        WrapToolTipText(keywords, QFontMetrics(QToolTip::font()), kToolTipMaxWidth);
    QToolTip::showText(help->globalPos(), wrapped, viewport(), visualItemRect(itemAt(help->pos())));
    return true;
}

QString WrapToolTipText(const QString& text, const QFontMetrics& metrics, int maxWidth) {
    // A blank at the end of a line takes no room there, so it is not measured.
    const auto width = [&metrics](const QString& line) {
        QString visible = line;
        while (visible.endsWith(QLatin1Char(' ')))
            visible.chop(1);
        return metrics.horizontalAdvance(visible);
    };

    QString wrapped;
    QString line;
    // A piece ends after each blank or comma, and the last character always closes the final
    // piece.
    qsizetype pieceStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool lastChar = i + 1 == text.size();
        if (!lastChar && text[i] != QLatin1Char(' ') && text[i] != QLatin1Char(','))
            continue;
        const QString piece = text.mid(pieceStart, i + 1 - pieceStart);
        pieceStart = i + 1;
        // A line that already holds text is flushed before a piece that would make it too wide,
        // while an empty line takes any piece. With maxWidth 200, "alpha, beta" splits into the
        // pieces "alpha,", " " and "beta". If "alpha, beta" measures 230 wide, the line "alpha, "
        // ends and "beta" starts the next line.
        if (!line.isEmpty() && width(line + piece) > maxWidth) {
            wrapped += line + QLatin1Char('\n');
            line.clear();
        }
        line += piece;
    }
    return wrapped + line;
}
