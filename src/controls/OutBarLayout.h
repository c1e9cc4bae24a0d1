#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <vector>

/// Where one item of the open folder lies, in client coordinates.
struct OutBarItemRects {
    QRect item;        ///< the whole item: hit tests, small-icon frames
    QRect image;       ///< the item's image
    QRect secondImage; ///< the second image; empty when there is none
    QRect caption;     ///< where the caption lines are drawn
    QStringList lines; ///< the caption as drawn: wrapped, each line elided to fit
};

/// What lies under a point of the sidebar.
struct OutBarHit {
    enum Kind { Nowhere, UpButton, DownButton, Folder, Item };
    Kind kind = Nowhere;
    int index = -1; ///< the folder or item; -1 for the other kinds

    bool operator==(const OutBarHit&) const = default;
};

/// Where a dragged item would land: the index it would take and the height of the insertion
/// mark; target -1 when a drop there moves nothing.
struct OutBarDrop {
    int target = -1;
    int markY = -1;
};

/// Everything the geometry of a sidebar depends on.
struct OutBarLayoutInput {
    QRect client;
    int folderCount = 0;
    int selectedFolder = 0;
    int folderHeight = 0;
    bool showsChildWindow = false; ///< the open folder shows a window instead of items
    bool smallIcons = false;
    QSize imageSize{0, 0};
    QSize secondImageSize{0, 0}; ///< 0 by 0 when there is no second image
    int scrollButtonSide = 0;
    int firstVisible = 0;
    QStringList captions; ///< the texts of the open folder's items
    QFont font;
};

/** @short The geometry of a sidebar: folder buttons, the item area, the placed items of the
 *  open folder, the scroll buttons, hit tests and drop targets. Plain computation, no
 *  painting, so it can be checked without a screen. */
class OutBarLayout {
public:
    static constexpr int kItemAreaInset = 2;      ///< left and right, around all items
    static constexpr int kLargeItemGap = 8;       ///< before each large-icon item
    static constexpr int kSmallItemGap = 10;      ///< after each small-icon item
    static constexpr int kLargeIconTextGap = 3;   ///< image to caption, large icons
    static constexpr int kLargeCaptionOffset = 7; ///< further down to the caption
    static constexpr int kLargeItemExtra = 8;     ///< with the gap, image to caption in height
    static constexpr int kSmallIconTextGap = 4;   ///< image to caption, small icons
    static constexpr int kSmallIconInset = 5;     ///< left and top of small-icon items
    static constexpr int kSecondImageLeft = 16;   ///< second image left of the image's left edge
    static constexpr int kSecondImageDown = 33;   ///< second image below the image's top
    static constexpr int kScrollButtonMargin = 5; ///< scroll buttons from the item area's edges
    static constexpr int kMaxCaptionLines = 3;    ///< longer captions end in an ellipsis
    static constexpr int kMaxCaptionChars = 512;  ///< more is never laid out

    explicit OutBarLayout(const OutBarLayoutInput& input);

    /// Folder button i; zero height when buttons are hidden, empty when i is out of range.
    QRect folderButton(int index) const;
    /// The space between the buttons above and below the open folder.
    QRect itemArea() const;

    int itemCount() const;
    int firstVisible() const;
    /// The item's rectangles, or nullptr when it is not placed (above the first visible item
    /// or starting below the item area).
    const OutBarItemRects* item(int index) const;
    /// The last item that fits wholly in the item area; firstVisible() - 1 when none does.
    int lastFullyVisible() const;

    /// The scroll buttons; empty when not shown.
    QRect upButton() const;
    QRect downButton() const;

    OutBarHit hitTest(QPoint point) const;
    /// Where the item `source` would go when dropped at the point.
    OutBarDrop dropAt(QPoint point, int source) const;

    /// A caption broken at word boundaries into at most kMaxCaptionLines lines no wider than
    /// the width; a line that cannot fit, and the last line of a longer text, end in "...".
    static QStringList wrapCaption(const QString& text, int width, const QFont& font);

private:
    void placeLargeItems();
    void placeSmallItems();
    int gap() const;

    OutBarLayoutInput m_input;
    QRect m_itemArea;
    std::vector<OutBarItemRects> m_placed; ///< from the first visible item on
    QRect m_upButton;
    QRect m_downButton;
};
