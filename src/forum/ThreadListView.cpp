/*
 * Shows the thread list as a flat, read-only, single-selection QTreeWidget whose seven columns
 * come from one table of headers, width fractions and alignments. The constructor hides the
 * columns with a zero fraction and replaces the last header with the caller's. fitToPanel turns
 * the fractions into pixel widths and sets the shared row height in RowHeightDelegate. setRecords
 * fills the rows by field position, and cell and selectedRow read them back by row index.
 */
#include "forum/ThreadListView.h"

#include <QHeaderView>
#include <QPalette>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>

namespace {

struct ColumnLayout {
    const char* header;
    double widthFraction; ///< of the panel's width; 0: hidden
    Qt::Alignment alignment;
};

// Indexed by the Column enum, so the order must match it. A zero fraction hides the column, and
// fitToPanel never sets its width.
constexpr std::array<ColumnLayout, ThreadListView::kColumnCount> kColumns{{
    {"ID", 0, Qt::AlignLeft},
    {"Title", 0.4064, Qt::AlignLeft},
    {"Author", 0.128, Qt::AlignHCenter},
    {"Points", 0.056, Qt::AlignHCenter},
    {"Replies", 0.064, Qt::AlignHCenter},
    {"Posted", 0.136, Qt::AlignHCenter},
    {"ColumnID", 0, Qt::AlignLeft},
}};

constexpr int kRowsPerPage = 15;
// What the panel's height keeps for everything but the rows.
constexpr int kNonRowHeight = 80;

} // namespace

/// Gives every row the same height, so that a page of rows fills the list.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // 0 keeps the style's own height until fitToPanel sets one.
    int height = 0;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (height > 0)
            size.setHeight(height);
        return size;
    }
};

ThreadListView::ThreadListView(const QString& lastHeader, bool alternateRows, QWidget* parent)
    : QTreeWidget(parent)
    , m_alternateRows(alternateRows)
    , m_rowHeight(new RowHeightDelegate(this)) {
    setItemDelegate(m_rowHeight);
    setColumnCount(kColumnCount);
    QStringList headers;
    for (const ColumnLayout& column : kColumns)
        headers << QString::fromLatin1(column.header);
    // The last header comes from the caller instead of the table.
    headers.back() = lastHeader;
    setHeaderLabels(headers);
    for (int c = 0; c < kColumnCount; ++c) {
        headerItem()->setTextAlignment(c, kColumns[c].alignment | Qt::AlignVCenter);
        setColumnHidden(c, kColumns[c].widthFraction == 0);
    }
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // This lets the view take one row's height for all rows, which matches the delegate's single
    // height.
    setUniformRowHeights(true);
    setSortingEnabled(false);
    header()->setSectionsClickable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::itemActivated, this, &ThreadListView::rowActivated);
}

void ThreadListView::fitToPanel(const QSize& panelSize) {
    for (int c = 0; c < kColumnCount; ++c) {
        // Widths are truncated: at a width of 1000, Title gets 406 pixels.
        if (kColumns[c].widthFraction > 0)
            setColumnWidth(c, static_cast<int>(kColumns[c].widthFraction * panelSize.width()));
    }
    // At a panel height of 380, (380-80)/15 gives 20-pixel rows; heights below 95 give 0, raised
    // to 1.
    m_rowHeight->height = std::max(1, (panelSize.height() - kNonRowHeight) / kRowsPerPage);
    // Makes the new row height apply to the rows already shown.
    doItemsLayout();
}

void ThreadListView::setRecords(const DocumentRecords& records) {
    clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(records.size()));
    const QBrush window = palette().brush(QPalette::Base);
    const QBrush odd{QColor(kOddRowColor)};
    for (const DocumentRecord& record : records) {
        auto* item = new QTreeWidgetItem;
        // Parity is taken before the item is appended: the first record (index 0) is even, the
        // second is odd and grey.
        const bool oddRow = m_alternateRows && rows.size() % 2 == 1;
        for (int c = 0; c < kColumnCount; ++c) {
            item->setText(c, record.text(c));
            item->setTextAlignment(c, kColumns[c].alignment | Qt::AlignVCenter);
            // Even rows are painted with the palette's base brush explicitly, so every cell has a
            // set background.
            if (m_alternateRows)
                item->setBackground(c, oddRow ? odd : window);
        }
        rows << item;
    }
    // All rows are added in one call after they are built.
    addTopLevelItems(rows);
}

QString ThreadListView::cell(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    // A row outside the list has no item and gives an empty string.
    return item ? item->text(column) : QString();
}

int ThreadListView::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return -1;
    // Single selection leaves at most one item; its top-level index is the row.
    return indexOfTopLevelItem(selected.front());
}

int ThreadListView::rowHeight() const {
    return m_rowHeight->height;
}
