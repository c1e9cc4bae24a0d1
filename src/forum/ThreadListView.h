#pragma once

#include "service/ResultDocument.h"

#include <QTreeWidget>

class RowHeightDelegate;

/** @short The thread list of the forum and search panels: one row per thread, the cells
 *  filled by position from the thread list document.
 *
 * Columns: ID (hidden), Title, Author, Points, Replies, Posted and the thread's ColumnID
 * (hidden). Widths are fractions of the panel's width and the row height is such that 15 rows
 * fill the list; both are fixed once, from the panel's first real size.
 */
class ThreadListView : public QTreeWidget {
    Q_OBJECT
public:
    enum Column {
        ColumnId = 0,
        ColumnTitle,
        ColumnAuthor,
        ColumnPoints,
        ColumnReplies,
        ColumnPosted,
        ColumnColumnId,
        kColumnCount
    };
    /// The light grey of odd rows when rows alternate.
    static constexpr QRgb kOddRowColor = qRgb(245, 245, 245);

    /// @param lastHeader the hidden ColumnID column's header ("ColumnID" or "iColumnID")
    /// @param alternateRows odd rows light grey
    ThreadListView(const QString& lastHeader, bool alternateRows, QWidget* parent);

    /// Sets the column widths and the row height from the panel's client size.
    void fitToPanel(const QSize& panelSize);
    /// Replaces the rows with one per record, cell j from field j.
    void setRecords(const DocumentRecords& records);
    /// The text of a cell, empty outside the rows.
    QString cell(int row, int column) const;
    /// The first selected row, -1 for none.
    int selectedRow() const;
    int rowHeight() const;

signals:
    /// A row was double-clicked or activated with the keyboard.
    void rowActivated();

private:
    bool m_alternateRows;
    RowHeightDelegate* m_rowHeight;
};
