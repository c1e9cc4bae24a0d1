/*
 * Checks that the icon combo box stores a resource id with each entry and selects and reports by
 * that id. Entries and the selection field must be 34 pixels high. The file also checks that
 * dialog units convert through a font's base width and height.
 */
#include "controls/CIconComboBox.h"
#include "controls/DialogUnits.h"

#include <QAbstractItemView>
#include <QFont>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

QIcon someIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

TEST(CIconComboBox, entries_and_field_are_34_pixels_high) {
    CIconComboBox box;
    EXPECT_EQ(box.AddIcon(someIcon(), 160), 0);
    EXPECT_EQ(box.AddIcon(someIcon(), 161), 1);
    EXPECT_EQ(box.selectionField().height(), 34);
    const QModelIndex first = box.model()->index(0, 0);
    EXPECT_EQ(box.view()->sizeHintForIndex(first).height(), 34);
    EXPECT_TRUE(box.itemText(0).isEmpty());
}

TEST(CIconComboBox, selects_and_reports_icon_ids) {
    CIconComboBox box;
    // An empty box reports id 0. A null icon is refused with -1 and adds no entry.
    EXPECT_EQ(box.GetSelectedIconId(), 0);
    EXPECT_EQ(box.AddIcon(QIcon(), 170), -1);
    EXPECT_EQ(box.count(), 0);
    box.AddIcon(someIcon(), 160);
    box.AddIcon(someIcon(), 247);
    EXPECT_EQ(box.SelectIconId(247), 1);
    EXPECT_EQ(box.GetSelectedIconId(), 247);
    // An unknown id returns -1 and leaves the previous selection in place. An out-of-range index
    // reads as id 0.
    EXPECT_EQ(box.SelectIconId(999), -1);
    EXPECT_EQ(box.GetSelectedIconId(), 247);
    EXPECT_EQ(box.resourceIdAt(0), 160);
    EXPECT_EQ(box.resourceIdAt(5), 0);
}

// Four horizontal units make one base width and eight vertical units one base height, so rect(4,
// 8, 8, 16) starts one base unit in and is two base units in each size.
TEST(DialogUnits, scale_by_quarter_width_and_eighth_height) {
    const DialogUnits units{QFont()};
    EXPECT_EQ(units.x(4), units.baseWidth());
    EXPECT_EQ(units.y(8), units.baseHeight());
    EXPECT_EQ(units.size(0, 0), QSize(0, 0));
    EXPECT_EQ(units.rect(4, 8, 8, 16), QRect(units.baseWidth(), units.baseHeight(),
                                             2 * units.baseWidth(), 2 * units.baseHeight()));
}

} // namespace
