#pragma once

#include <QTreeWidget>

class QFontMetrics;

/** @short The category tree of a forum panel; hovering a column shows its example keywords.
 *
 * Fill it with FillForumTree. The tool tip of a column item lists the column's keywords,
 * wrapped at kToolTipMaxWidth pixels; group items and points off any item show none.
 */
class CCategoryTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kToolTipMaxWidth = 200;

    explicit CCategoryTreeCtrl(QWidget* parent = nullptr);

    /// The keyword list of the column under a viewport point; empty on a group item or off
    /// any item.
    QString keywordsAt(const QPoint& viewportPos) const;

protected:
    bool viewportEvent(QEvent* event) override;
};

/** Breaks text into lines no wider than maxWidth pixels in the given font, after a blank or
 * a comma; a piece too wide by itself keeps a line of its own. Only line feeds are added:
 * removing them gives the text back unchanged.
 */
QString WrapToolTipText(const QString& text, const QFontMetrics& metrics, int maxWidth);
