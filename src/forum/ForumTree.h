#pragma once

#include <Qt>

class QTreeWidget;
class QTreeWidgetItem;

/// The item data role, in column 0, that holds a category tree item's ColumnID. It is the
/// only place the id is kept; a group item holds 0, which means "no column".
inline constexpr int kColumnIdRole = Qt::UserRole;

/** Builds a forum panel's category tree: the forum's first and second group as top-level
 * items (data 0, the group's own icon), each with its columns as children in catalogue order
 * (data = ColumnID, the column icon, a distinct icon while selected), both groups expanded.
 * The tree's previous items are replaced. For a forum outside 1 to 4 it returns false and
 * leaves the tree as it was.
 */
bool FillForumTree(QTreeWidget& tree, int forum);

/// The ColumnID a category tree item carries; 0 for a group item or no item.
int ColumnIdOfItem(const QTreeWidgetItem* item);
