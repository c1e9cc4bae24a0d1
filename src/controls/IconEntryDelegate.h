#pragma once

#include <QStyledItemDelegate>

/** @short Draws one icon entry of a list: a highlight fill when selected, the icon at a fixed
 *  offset, no text; every entry has the same height. */
class IconEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    IconEntryDelegate(int entryHeight, int iconSize, int iconOffset, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_entryHeight;
    int m_iconSize;
    int m_iconOffset;
};
