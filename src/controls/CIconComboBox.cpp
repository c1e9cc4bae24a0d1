/*
 * Implements an icon-only combo box whose entries each hold an icon and an integer resource id
 * under a custom item role. The delegate draws the open list, while paintEvent draws the closed
 * box's frame without text or icon and then paints the selected icon itself at a fixed offset in
 * the edit field. Heights come from the current style, so the field inside the frame is exactly
 * one entry high.
 */
#include "controls/CIconComboBox.h"

#include "controls/IconEntryDelegate.h"

#include <QIcon>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {
// The id lives in its own role, so findData and itemData see only ids.
constexpr int kResourceIdRole = Qt::UserRole + 1;
}

CIconComboBox::CIconComboBox(QWidget* parent)
    : QComboBox(parent) {
    setIconSize(QSize(kIconSize, kIconSize));
    setItemDelegate(new IconEntryDelegate(kEntryHeight, kIconSize, kIconOffset, this));
    setFixedHeight(kEntryHeight + frameAllowance());
}

int CIconComboBox::frameAllowance() const {
    // What the style puts around the selection field, so that the field itself is one entry
    // high.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // A sample rectangle four entries high; the allowance is its height minus the field's, for
    // example 136 less a 130-pixel field gives 6.
    option.rect = QRect(0, 0, 4 * kEntryHeight, 4 * kEntryHeight);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return option.rect.height() - field.height();
}

QRect CIconComboBox::selectionField() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                   this);
}

int CIconComboBox::AddIcon(const QIcon& icon, int resourceId) {
    // A null icon adds nothing, so every entry has a drawable icon.
    if (icon.isNull())
        return -1;
    addItem(icon, QString());
    const int index = count() - 1;
    setItemData(index, resourceId, kResourceIdRole);
    return index;
}

int CIconComboBox::resourceIdAt(int index) const {
    // Covers -1 from currentIndex when nothing is selected, which therefore reads as id 0.
    if (index < 0 || index >= count())
        return 0;
    return itemData(index, kResourceIdRole).toInt();
}

int CIconComboBox::GetSelectedIconId() const {
    return resourceIdAt(currentIndex());
}

int CIconComboBox::SelectIconId(int resourceId) {
    // findData returns the first match, so with duplicate ids only the earliest entry can be
    // selected this way.
    const int index = findData(resourceId, kResourceIdRole);
    if (index >= 0)
        setCurrentIndex(index);
    return index;
}

QSize CIconComboBox::sizeHint() const {
    return QSize(QComboBox::sizeHint().width(), kEntryHeight + frameAllowance());
}

QSize CIconComboBox::minimumSizeHint() const {
    return QSize(QComboBox::minimumSizeHint().width(), kEntryHeight + frameAllowance());
}

void CIconComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With text and icon cleared, the style draws only the frame and arrow; the icon is painted
    // below at the fixed offset.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);

    const QIcon icon = itemIcon(currentIndex());
    if (icon.isNull())
        return;
    const QRect field = selectionField();
    // The icon sits kIconOffset pixels inside the field's top-left corner, at kIconSize square.
    const QRect iconRect(field.left() + kIconOffset, field.top() + kIconOffset, kIconSize,
                         kIconSize);
    icon.paint(&painter, iconRect);
}
