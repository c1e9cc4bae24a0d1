/*
 * Exercises the category tree that FillForumTree fills for one forum. The tree holds two expanded
 * group items at the top, each with leaf items for its columns; the column id is stored under
 * kColumnIdRole, and groups carry 0 there. ColumnIdOfItem reads that id back, keywordsAt maps a
 * viewport point to the keyword list of the column under it, and hovering a column shows those
 * keywords as a tooltip wrapped by WrapToolTipText. The fixture builds a fresh tree for each test
 * and registers the image resources once per suite so that icons load.
 */
#include "forum/CCategoryTreeCtrl.h"
#include "forum/ForumTree.h"
#include "res/ImagePaths.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Size at which icons are rendered; a null pixmap means the item has no usable icon.
constexpr QSize kIconSize{16, 16};

struct TreeFixture : ::testing::Test {
    CCategoryTreeCtrl tree;

    static void SetUpTestSuite() { images::initResources(); }

    // Returns the first item at any depth whose caption matches exactly, or nullptr. When captions
    // repeat, only the first match is found.
    QTreeWidgetItem* leaf(const QString& caption) const {
        const auto found = tree.findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }

    // visualItemRect is in viewport coordinates, which is what keywordsAt and hover expect.
    QPoint centreOf(QTreeWidgetItem* item) const { return tree.visualItemRect(item).center(); }

    // Sends a tooltip help event straight to the viewport at the item's centre, with the matching
    // global position, so the tooltip logic runs at once without moving a real mouse.
    void hover(QTreeWidgetItem* item) {
        const QPoint pos = centreOf(item);
        QHelpEvent event(QEvent::ToolTip, pos, tree.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(tree.viewport(), &event);
    }
};

// Lists every column id of each group, in display order.
struct ForumTreeCase {
    int forum;
    const char* firstGroup;
    std::vector<int> firstColumns;
    const char* secondGroup;
    std::vector<int> secondColumns;
};

const ForumTreeCase kForumTrees[] = {
    {1, "Operating Systems", {1, 2}, "Application software", {3, 4, 5, 6, 7, 8, 9}},
    {2, "PC Hardware", {10, 11, 12, 13, 14, 15}, "Non PC Hardware", {16, 17, 18, 19}},
    {3, "Single Game", {20, 21, 22, 23, 24, 25}, "Multiple Game", {26, 27, 28, 29, 30}},
    {4,
     "Language & Database",
     {31, 32, 33, 34, 35, 36, 37, 38, 39},
     "Web & Graphic Design",
     {40, 41}},
};

TEST_F(TreeFixture, holds_the_two_groups_of_each_forum_with_their_columns) {
    for (const ForumTreeCase& c : kForumTrees) {
        SCOPED_TRACE(c.forum);
        // The same tree is refilled for each forum; finding exactly two top-level items afterwards
        // shows that the previous forum's items were removed.
        ASSERT_TRUE(FillForumTree(tree, c.forum));
        ASSERT_EQ(tree.topLevelItemCount(), 2);
        const std::pair<const char*, const std::vector<int>*> groups[] = {
            {c.firstGroup, &c.firstColumns}, {c.secondGroup, &c.secondColumns}};
        for (int g = 0; g < 2; ++g) {
            QTreeWidgetItem* group = tree.topLevelItem(g);
            EXPECT_EQ(group->text(0), QString::fromLatin1(groups[g].first));
            // Groups carry 0, so a group cannot be mistaken for a column, whose ids start at 1.
            EXPECT_EQ(group->data(0, kColumnIdRole).toInt(), 0);
            EXPECT_TRUE(group->isExpanded());
            EXPECT_FALSE(group->icon(0).pixmap(kIconSize).isNull());
            const std::vector<int>& ids = *groups[g].second;
            ASSERT_EQ(group->childCount(), int(ids.size()));
            for (int i = 0; i < group->childCount(); ++i) {
                QTreeWidgetItem* column = group->child(i);
                EXPECT_EQ(column->data(0, kColumnIdRole).toInt(), ids[i]);
                EXPECT_EQ(ColumnIdOfItem(column), ids[i]);
                EXPECT_EQ(column->childCount(), 0);
                const QIcon icon = column->icon(0);
                EXPECT_FALSE(icon.pixmap(kIconSize).isNull());
                // A column's icon must look different when its item is selected.
                EXPECT_NE(icon.pixmap(kIconSize, QIcon::Normal).toImage(),
                          icon.pixmap(kIconSize, QIcon::Selected).toImage());
            }
        }
    }
}

TEST_F(TreeFixture, game_tree_has_11_leaves_two_of_them_real_time_strategy) {
    ASSERT_TRUE(FillForumTree(tree, 3));
    // The wildcard matches every item. Those with a parent are the columns 20 to 30, which makes
    // 11.
    const auto leaves = tree.findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    int leafCount = 0;
    for (QTreeWidgetItem* item : leaves)
        leafCount += item->parent() ? 1 : 0;
    EXPECT_EQ(leafCount, 11);

    const auto strategy =
        tree.findItems(QStringLiteral("Real-Time Strategy"), Qt::MatchExactly | Qt::MatchRecursive);
    // Two columns share this caption, one in each group, and the search returns the one with id 23
    // before the one with id 27.
    ASSERT_EQ(strategy.size(), 2);
    EXPECT_EQ(ColumnIdOfItem(strategy[0]), 23);
    EXPECT_EQ(ColumnIdOfItem(strategy[1]), 27);
}

TEST_F(TreeFixture, refuses_a_forum_outside_1_to_4_and_keeps_the_tree) {
    ASSERT_TRUE(FillForumTree(tree, 2));
    // A refused forum returns false and leaves the forum 2 items in place.
    EXPECT_FALSE(FillForumTree(tree, 0));
    EXPECT_FALSE(FillForumTree(tree, 5));
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("PC Hardware"));
    // A null item yields 0, the same value a group carries.
    EXPECT_EQ(ColumnIdOfItem(nullptr), 0);
}

TEST_F(TreeFixture, is_named_and_exposes_its_rows_to_accessibility) {
    ASSERT_TRUE(FillForumTree(tree, 1));
    tree.resize(250, 400);
    tree.show();
    EXPECT_EQ(tree.accessibleName(), QStringLiteral("Categories"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&tree);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Tree);
    bool foundWindows = false;
    // Only some child of the tree's accessible interface must be named after the Windows column;
    // its index is not fixed.
    for (int i = 0; i < accessible->childCount(); ++i) {
        QAccessibleInterface* child = accessible->child(i);
        foundWindows |= child && child->text(QAccessible::Name) == QStringLiteral("Windows");
    }
    EXPECT_TRUE(foundWindows);
}

TEST_F(TreeFixture, shows_keywords_of_a_column_and_nothing_for_a_group) {
    ASSERT_TRUE(FillForumTree(tree, 1));
    tree.resize(250, 400);
    tree.show();
    // Any tooltip left from earlier is hidden and waited for, for up to 5000 ms, so the isVisible
    // checks below see only tooltips this test raises.
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));

    QTreeWidgetItem* group = leaf(QStringLiteral("Operating Systems"));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(tree.keywordsAt(centreOf(group)).isEmpty());
    hover(group);
    EXPECT_FALSE(QToolTip::isVisible());

    // A point near the bottom left of the viewport must give no keywords.
    EXPECT_TRUE(tree.keywordsAt(QPoint(5, tree.viewport()->height() - 2)).isEmpty());

    QTreeWidgetItem* windows = leaf(QStringLiteral("Windows"));
    ASSERT_NE(windows, nullptr);
    hover(windows);
    ASSERT_TRUE(QToolTip::isVisible());
    const QString shown = QToolTip::text();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Windows 2003")));
    // Removing the line breaks gives back the exact keyword list, so wrapping only inserts '\n'
    // and neither loses nor adds a character.
    EXPECT_EQ(QString(shown).remove(QLatin1Char('\n')),
              QStringLiteral("Windows 95,Windows 98,Windows Me,Windows 2000/NT,Windows "
                             "XP,Windows 2003"));
    const QStringList lines = shown.split(QLatin1Char('\n'));
    EXPECT_GT(lines.size(), 1);
    const QFontMetrics metrics(QToolTip::font());
    // Lines are trimmed first because a break after a blank leaves that blank at the end of the
    // line; each trimmed line must fit in 200 pixels.
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), 200) << line.toStdString();
    QToolTip::hideText();
}

TEST(WrapToolTipText, breaks_after_blanks_and_commas_within_the_width) {
    const QFontMetrics metrics(QApplication::font());
    // Widths are whole multiples of the width of 'm', so the limits scale with the font in use.
    const int m = metrics.horizontalAdvance(QLatin1Char('m'));
    // Breaks fall after a comma or blank, which stays at the end of its line. A piece wider than
    // the limit, such as "mmmmmmmm" at 3 m, stays whole on a line of its own. Empty and short
    // texts come back unchanged.
    const struct {
        QString text;
        int maxWidth;
        QString wrapped;
    } cases[] = {
        {QString(), 200, QString()},
        {QStringLiteral("Delphi"), 200, QStringLiteral("Delphi")},
        {QStringLiteral("mm,mm,mm"), 5 * m, QStringLiteral("mm,mm,\nmm")},
        {QStringLiteral("mm mm mm"), 5 * m, QStringLiteral("mm mm \nmm")},
        {QStringLiteral("mmmmmmmm,mm"), 3 * m, QStringLiteral("mmmmmmmm,\nmm")},
        {QStringLiteral("mm,mmmmmmmm,mm"), 3 * m, QStringLiteral("mm,\nmmmmmmmm,\nmm")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(WrapToolTipText(c.text, metrics, c.maxWidth), c.wrapped);
    }
}

} // namespace
