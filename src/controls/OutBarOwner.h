#pragma once

#include <QString>

#include <vector>

class COutBarCtrl;

/// What a sidebar tells its owner. "Asks" codes change nothing unless the owner agrees.
enum class OutBarCode : int {
    ItemClicked = 1,    ///< asks: the item becomes the selected item
    ItemRenamed = 2,    ///< asks: the item takes the new text
    FolderRenamed = 3,  ///< asks: the folder takes the new name
    ItemMoved = 4,      ///< asks: the item moves from dragSource to dropTarget
    FolderChanging = 5, ///< asks: the folder becomes the selected one
    ItemHot = 6,        ///< asks: the item under the mouse is drawn hot
    ItemRemoving = 7,   ///< asks: the item is removed (answer ignored while the bar goes away)
    FolderRemoving = 8, ///< asks: the folder is removed (answer ignored while the bar goes away)
    DragStarting = 9,   ///< tells: an item drag starts (answer ignored)
};

/// The record that comes with every code.
struct OutBarNotify {
    int index = -1;      ///< the folder or item concerned
    int dragSource = -1; ///< the moved item's index, -1 when not a move
    int dropTarget = -1; ///< the index the moved item takes, -1 when not a move
    QString text;        ///< the folder name or item text; the new text for a rename
    bool isFolder = false;
};

/** @short The window that a sidebar asks before a change and tells about clicks.
 *
 * A sidebar forgets an owner that is destroyed before it. List the widget base class first
 * (as moc requires anyway), so that this part goes before the widget deletes its children.
 */
class OutBarOwner {
public:
    OutBarOwner() = default;
    OutBarOwner(const OutBarOwner&) = delete;
    OutBarOwner& operator=(const OutBarOwner&) = delete;
    virtual ~OutBarOwner();

    /// The owner's answer: true lets an asked change happen.
    virtual bool OnOutBarNotify(OutBarCode code, const OutBarNotify& notify) = 0;

private:
    friend class COutBarCtrl;
    std::vector<COutBarCtrl*> m_bars; ///< the sidebars that have this owner
};
