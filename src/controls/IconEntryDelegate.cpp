/*
 * Paints list entries as icons only. Each entry gets a selection-coloured or white fill, then the
 * decoration icon in a square set the same offset in from the left and top edges. The reported
 * height is the one fixed at construction.
 */
#include "controls/IconEntryDelegate.h"

#include <QIcon>
#include <QPainter>

IconEntryDelegate::IconEntryDelegate(int entryHeight, int iconSize, int iconOffset, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_entryHeight(entryHeight)
    , m_iconSize(iconSize)
    , m_iconOffset(iconOffset) {}

void IconEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect,
                      selected ? option.palette.color(QPalette::Highlight) : QColor(Qt::white));
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    // An entry without an icon shows only its fill.
    if (icon.isNull())
        return;
    const QRect iconRect(option.rect.left() + m_iconOffset, option.rect.top() + m_iconOffset,
                         m_iconSize, m_iconSize);
    icon.paint(painter, iconRect);
}

QSize IconEntryDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // The width comes from the base delegate; only the height is fixed. For example, 40 with a
    // 32-pixel icon at offset 4 leaves 4 pixels below the icon.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_entryHeight);
}
