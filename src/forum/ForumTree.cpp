/*
 * Fills a forum panel's category tree from the catalogue and reads a ColumnID back from an item,
 * with the id kept only in item data under kColumnIdRole.
 */
#include "forum/ForumTree.h"

#include "forum/Catalogue.h"
#include "res/ImagePaths.h"

#include <QIcon>
#include <QTreeWidget>

namespace {

// Two images for the two icon modes, so a selected column shows the selected image; built once per
// fill and shared by every leaf.
QIcon columnIcon() {
    QIcon icon;
    icon.addFile(images::columnImage(), images::kTreeIconSize, QIcon::Normal);
    icon.addFile(images::columnSelectedImage(), images::kTreeIconSize, QIcon::Selected);
    return icon;
}

void addGroup(QTreeWidget& tree, int forum, int group, const QIcon& leafIcon) {
    // The dereferences rely on FillForumTree having checked the forum and on group running from 1
    // to kGroupsPerForum.
    auto* groupItem = new QTreeWidgetItem(QStringList{*catalogue::GroupName(forum, group)});
    groupItem->setIcon(0, QIcon(images::forumGroupImage(forum, group)));
    // 0 marks a group item so ColumnIdOfItem reports no column for it.
    groupItem->setData(0, kColumnIdRole, 0);
    tree.addTopLevelItem(groupItem);

    const catalogue::ColumnRange columns = *catalogue::GroupColumns(forum, group);
    for (int columnId = columns.first; columnId <= columns.last; ++columnId) {
        auto* columnItem = new QTreeWidgetItem(QStringList{*catalogue::ColumnCaption(columnId)});
        columnItem->setIcon(0, leafIcon);
        columnItem->setData(0, kColumnIdRole, columnId);
        groupItem->addChild(columnItem);
    }
    // Qt only expands an item already in a tree, so this must follow addTopLevelItem.
    groupItem->setExpanded(true);
}

} // namespace

bool FillForumTree(QTreeWidget& tree, int forum) {
    // Checked before clear() so an invalid forum leaves the old items in place.
    if (!catalogue::ForumColumns(forum))
        return false;
    tree.clear();
    tree.setIconSize(images::kTreeIconSize);
    const QIcon leafIcon = columnIcon();
    for (int group = 1; group <= catalogue::kGroupsPerForum; ++group)
        addGroup(tree, forum, group, leafIcon);
    return true;
}

// A null item, or an item without data under kColumnIdRole, yields 0.
int ColumnIdOfItem(const QTreeWidgetItem* item) {
    return item ? item->data(0, kColumnIdRole).toInt() : 0;
}
