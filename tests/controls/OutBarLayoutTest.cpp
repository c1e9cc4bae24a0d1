/*
 * Tests OutBarLayout, a computation that turns an OutBarLayoutInput into rectangles for folder
 * buttons, items, scroll buttons and the item area. The input holds the client rectangle, folders,
 * image sizes, captions and first visible item. The tests also cover its hit tests, drop targets
 * and caption wrapping. No widget is involved: each test builds input with largeIcons and compares
 * the results with numbers worked out by hand.
 */
#include "controls/OutBarLayout.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

constexpr int kSide = 16;

// A 120-pixel-wide client with one folder, 32 by 32 head images, 64 by 12 second images and
// 16-pixel scroll buttons; captions are Expert0, Expert1 and so on.
OutBarLayoutInput largeIcons(int itemCount, int height = 300) {
    OutBarLayoutInput input;
    input.client = QRect(0, 0, 120, height);
    input.folderCount = 1;
    input.imageSize = QSize(32, 32);
    input.secondImageSize = QSize(64, 12);
    input.scrollButtonSide = kSide;
    for (int i = 0; i < itemCount; ++i)
        input.captions << QStringLiteral("Expert%1").arg(i);
    return input;
}

int lineHeight(const OutBarLayoutInput& input) {
    return QFontMetrics(input.font).height();
}

TEST(OutBarLayout, places_folder_buttons_around_the_open_folder) {
    struct Case {
        int folders, selected, height;
        std::vector<QRect> buttons;
        QRect area;
    };
    // Buttons up to the open one stack from y -1 downwards, the rest stack up from the bottom, and
    // the item area fills the gap. With folder 0 open the area runs from 24 to the button at 250,
    // 226 high; with folder 1 open it runs from 49 to 275. With only two folders it reaches the
    // bottom, 300 - 49 = 251.
    const Case cases[] = {
        {3, 0, 25, {{0, -1, 120, 25}, {0, 250, 120, 25}, {0, 275, 120, 25}}, {0, 24, 120, 226}},
        {3, 1, 25, {{0, -1, 120, 25}, {0, 24, 120, 25}, {0, 275, 120, 25}}, {0, 49, 120, 226}},
        {2, 1, 25, {{0, -1, 120, 25}, {0, 24, 120, 25}}, {0, 49, 120, 251}},
        // Without buttons the item area is the whole client area.
        {1, 0, 0, {{0, -1, 120, 0}}, {0, 0, 120, 300}},
    };
    for (const Case& c : cases) {
        OutBarLayoutInput input = largeIcons(0);
        input.folderCount = c.folders;
        input.selectedFolder = c.selected;
        input.folderHeight = c.height;
        const OutBarLayout layout(input);
        for (int i = 0; i < c.folders; ++i)
            EXPECT_EQ(layout.folderButton(i), c.buttons[i]) << c.selected << " button " << i;
        EXPECT_EQ(layout.itemArea(), c.area) << c.selected;
        // An index one past the last folder yields a null rectangle.
        EXPECT_TRUE(layout.folderButton(c.folders).isNull());
    }
}

TEST(OutBarLayout, large_icon_items_stack_image_level_and_caption) {
    const OutBarLayoutInput input = largeIcons(3);
    const OutBarLayout layout(input);
    const int line = lineHeight(input);
    // An item is its image, 3 + 8 pixels of spacing and one caption line.
    const int height = 32 + 3 + 8 + line;

    const OutBarItemRects* first = layout.item(0);
    ASSERT_NE(first, nullptr);
    // 44 = 2 + (116 - 32) / 2 and 28 = 2 + (116 - 64) / 2, both centred in the 116-pixel row.
    EXPECT_EQ(first->image, QRect(44, 8, 32, 32));        // centred in 2..118
    EXPECT_EQ(first->secondImage, QRect(28, 41, 64, 12)); // 16 left, 33 down
    EXPECT_EQ(first->caption, QRect(2, 50, 116, line));
    EXPECT_EQ(first->item, QRect(2, 8, 116, height));
    EXPECT_EQ(first->lines, QStringList{QStringLiteral("Expert0")});

    const OutBarItemRects* second = layout.item(1);
    ASSERT_NE(second, nullptr);
    // Items are 8 pixels apart, so the second starts at 8 + height + 8.
    EXPECT_EQ(second->item.y(), 8 + height + 8);
}

TEST(OutBarLayout, small_icon_items_sit_in_a_row_with_the_caption_beside) {
    OutBarLayoutInput input = largeIcons(2);
    input.smallIcons = true;
    input.imageSize = QSize(16, 16);
    const OutBarLayout layout(input);
    // The row is as high as the taller of the 16-pixel icon and a text line, and the icon is
    // centred in it vertically.
    const int height = std::max(16, lineHeight(input));
    const OutBarItemRects* first = layout.item(0);
    ASSERT_NE(first, nullptr);
    // The row starts at (7, 5) and ends at 118. The caption begins 4 pixels after the icon, at 27
    // = 7 + 16 + 4, leaving 91 = 118 - 27. Rows are 10 pixels apart.
    EXPECT_EQ(first->item, QRect(7, 5, 111, height));
    EXPECT_EQ(first->image, QRect(7, 5 + (height - 16) / 2, 16, 16));
    EXPECT_EQ(first->caption, QRect(27, 5, 91, height));
    EXPECT_TRUE(first->secondImage.isEmpty());
    EXPECT_EQ(layout.item(1)->item.y(), 5 + height + 10);
}

TEST(OutBarLayout, shows_scroll_buttons_only_when_items_lie_beyond_the_area) {
    // Each item is some 60 pixels high: 300 pixels hold four, 1000 hold all twelve.
    struct Case {
        int height, first;
        bool up, down;
    };
    const Case cases[] = {
        {1000, 0, false, false},
        {300, 0, false, true},
        {300, 3, true, true},
        {300, 11, true, false},
    };
    for (const Case& c : cases) {
        OutBarLayoutInput input = largeIcons(12, c.height);
        input.firstVisible = c.first;
        const OutBarLayout layout(input);
        EXPECT_EQ(!layout.upButton().isEmpty(), c.up) << c.height << "/" << c.first;
        EXPECT_EQ(!layout.downButton().isEmpty(), c.down) << c.height << "/" << c.first;
        if (c.up) {
            // Scroll buttons sit 5 pixels in from the right edge and from the top or bottom, so x
            // = 120 - 5 - 16 = 99.
            EXPECT_EQ(layout.upButton(), QRect(120 - 5 - kSide, 5, kSide, kSide));
        }
        if (c.down) {
            EXPECT_EQ(layout.downButton(),
                      QRect(120 - 5 - kSide, c.height - 5 - kSide, kSide, kSide));
        }
    }
    OutBarLayoutInput input = largeIcons(12);
    input.firstVisible = 40; // past the end: the last item is the first shown
    EXPECT_EQ(OutBarLayout(input).firstVisible(), 11);
}

TEST(OutBarLayout, hit_tests_buttons_folders_and_items) {
    OutBarLayoutInput input = largeIcons(12);
    input.folderCount = 2;
    input.folderHeight = 25;
    input.firstVisible = 1;
    const OutBarLayout layout(input);
    // With first visible 1, item 2 is the second one shown.
    const QPoint secondShown = layout.item(2)->image.center();
    // The 8-pixel gap between item 1 and item 2 belongs to no item.
    const QRect gapAfterFirst(2, layout.item(1)->item.bottom() + 1, 116, 8);
    struct Case {
        QPoint point;
        OutBarHit hit;
    };
    // Folder 0's button covers y -1 to 24 and folder 1's sits at 275 to 300, so y 10 and y 290 hit
    // them.
    const Case cases[] = {
        {{60, 10}, {OutBarHit::Folder, 0}},
        {{60, 290}, {OutBarHit::Folder, 1}},
        {layout.upButton().center(), {OutBarHit::UpButton, -1}},
        {layout.downButton().center(), {OutBarHit::DownButton, -1}},
        {secondShown, {OutBarHit::Item, 2}},
        {{1, secondShown.y()}, {}}, // the inset beside the items
        {gapAfterFirst.center(), {}},
        {{500, 500}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout.hitTest(c.point), c.hit) << c.point.x() << "," << c.point.y();
}

TEST(OutBarLayout, drop_target_is_the_place_the_item_takes) {
    const OutBarLayoutInput input = largeIcons(3, 1000);
    const OutBarLayout layout(input);
    const QRect one = layout.item(1)->item;
    const QRect two = layout.item(2)->item;
    struct Case {
        QPoint point;
        int source, target, markY;
    };
    // All three items fit in 1000 pixels. The mark lies 4 pixels below the target when moving down
    // and 4 above when moving up. Dropping on the item's own place or outside the area gives -1
    // for both target and mark.
    const Case cases[] = {
        {two.center(), 0, 2, two.bottom() + 1 + 4}, // downwards: the mark below the target
        {one.center(), 2, 1, one.top() - 4},        // upwards: the mark above it
        {{60, two.bottom() + 40}, 0, 2, two.bottom() + 1 + 4}, // below the last item
        {one.center(), 1, -1, -1},                             // onto itself moves nothing
        {{60, 2000}, 0, -1, -1},                               // outside the item area
    };
    for (const Case& c : cases) {
        const OutBarDrop drop = layout.dropAt(c.point, c.source);
        EXPECT_EQ(drop.target, c.target) << c.point.y() << " from " << c.source;
        EXPECT_EQ(drop.markY, c.markY) << c.point.y() << " from " << c.source;
    }
}

TEST(OutBarLayout, captions_wrap_at_words_and_end_in_an_ellipsis) {
    const QFont font;
    const QFontMetrics metrics(font);
    // Two pixels of slack make exactly two words fit on a line.
    const int width = metrics.horizontalAdvance(QStringLiteral("word word")) + 2;

    EXPECT_EQ(OutBarLayout::wrapCaption(QStringLiteral("word word word"), width, font),
              (QStringList{QStringLiteral("word word"), QStringLiteral("word")}));

    const QStringList single =
        OutBarLayout::wrapCaption(QStringLiteral("Unbreakablewordthatistoolong"), width, font);
    ASSERT_EQ(single.size(), 1);
    // U+2026 is the ellipsis: a word too long for the width is cut on its single line.
    EXPECT_TRUE(single[0].endsWith(QChar(0x2026)));

    const QStringList many = OutBarLayout::wrapCaption(
        QStringLiteral("word word word word word word word word word"), width, font);
    // Text beyond kMaxCaptionLines lines is dropped, and the last kept line ends in the ellipsis.
    ASSERT_EQ(many.size(), OutBarLayout::kMaxCaptionLines);
    EXPECT_TRUE(many.last().endsWith(QChar(0x2026)));

    // The newline becomes a space, so a wide width keeps both letters on one line.
    const QStringList controls = OutBarLayout::wrapCaption(QStringLiteral("a\nb"), width * 4, font);
    EXPECT_EQ(controls, QStringList{QStringLiteral("a b")});
}

} // namespace
