#pragma once

#include "controls/OutBarLayout.h"
#include "controls/OutBarOwner.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class COutBarEdit;

/// Images of one size, shared by all folders of a sidebar; image indexes count from 0.
struct OutBarImageList {
    QList<QIcon> images;
    QSize size{0, 0};
};

struct OutBarItem {
    QString text;
    int image = -1;       ///< into the folder's large or small images
    int secondImage = -1; ///< into the second images
    int data = 0;
};

struct OutBarFolder {
    QString name;
    int data = 0;
    QPointer<QWidget> child; ///< shown in the item area instead of items; the caller's
    bool smallIcons = false;
    std::vector<OutBarItem> items;
};

/** @short An outlook-style sidebar: a column of folder buttons, one of them open and showing
 *  its items (an image with a caption under or beside it) between the buttons above it and
 *  the buttons below it.
 *
 * Everything the user does is put to the owner (OutBarOwner: the one set with SetOwner, else
 * the parent when it is one; with neither, every question is answered no); most changes
 * happen only when the owner agrees. Indexes of
 * items always mean the open (selected) folder unless a folder is named. Image lists and
 * folder windows stay the caller's; a folder window is shown inside the bar.
 */
class COutBarCtrl : public QWidget {
    Q_OBJECT
public:
    // Control style bits; others have no effect.
    static constexpr unsigned kStyleSmallIcons = 0x01;      ///< new folders use small icons
    static constexpr unsigned kStyleDragItems = 0x80;       ///< items may be dragged
    static constexpr unsigned kStyleAnimateFolders = 0x100; ///< folder changes slide
    static constexpr unsigned kStyleSelectItems = 0x200;    ///< the selected item is framed
    static constexpr unsigned kDefaultStyle = 0xFC;         ///< what the panels use

    enum ImageListKind { LargeImages = 1, SmallImages = 2 };

    static constexpr int kHoverCheckMs = 100;   ///< looks whether the mouse left the bar
    static constexpr int kScrollRepeatMs = 300; ///< scrolls while a scroll button is held
    static constexpr int kAnimationStepMs = 10; ///< between frames of a folder change
    static constexpr int kMaxAnimationFrames = 30;
    static constexpr int kIconAnimationTicks = 10; ///< one cycle of the selected item's icon

    /// The id becomes the object name, as for every control of the program.
    COutBarCtrl(int id, unsigned style, QWidget* parent = nullptr);
    /// Tells the owner about every item and folder going away (answers ignored).
    ~COutBarCtrl() override;

    void SetOwner(OutBarOwner* owner);

    /// Sets the large or small images and the second images (shown under large icons only;
    /// an empty list shows none); returns the old list of `kind`.
    OutBarImageList SetImageList(const OutBarImageList& list, ImageListKind kind,
                                 const OutBarImageList& second = {});
    void SetBackColor(const QColor& colour);
    void SetTextColor(const QColor& colour);
    /// Pixels; 0 hides all folder buttons. Set it before the bar is shown.
    void SetFolderButtonHeight(int height);

    /// Appends a folder; returns its index.
    int AddFolder(const QString& name, int data);
    /// Appends a folder that shows `child` instead of items; returns its index.
    int AddFolderWindow(const QString& name, QWidget* child, int data);
    /// Inserts into a folder; a position below 0 or past the end appends. Returns the
    /// position, -1 when there is no such folder.
    int InsertItem(int folder, int position, const QString& text, int image, int secondImage,
                   int data);

    /// Opens a folder when the owner agrees (code 5).
    void SelectFolder(int index);
    int GetSelFolder() const;

    /// Removes an item when the owner agrees (code 7).
    void RemoveItem(int index);
    /// Asks code 7 for the first item once per item, removing it each time the owner agrees.
    void RemoveAllItems();
    /// Removes a folder when the owner agrees (code 8).
    void RemoveFolder(int index);

    /// Small or large icons for one folder, or for all with folder -1.
    void SetFolderIconSize(bool smallIcons, int folder);
    bool IsSmallIconFolder(int folder) const;

    void SetFolderText(int index, const QString& name);
    void SetItemText(int index, const QString& text);
    int GetFolderCount() const;
    int GetItemCount() const;
    QString GetFolderText(int index) const;
    QString GetItemText(int index) const;
    int GetFolderData(int index) const;
    int GetItemData(int index) const;

    /// The item the owner last accepted a click on, -1 for none.
    int GetSelItem() const;
    /// The folder button and the item drawn hot, -1 for none.
    int GetHotFolder() const;
    int GetHotItem() const;
    /// What is drawn pressed (the mouse button is held on it), Nowhere for nothing.
    OutBarHit GetPressed() const;
    /// The scroll position within the open folder.
    int GetFirstVisibleItem() const;

    /// Clicks an item as the mouse does: code 1, and the item becomes selected on yes.
    void ClickItem(int index);

    /// A period above 0 moves the selected item's icon in a small cycle; 0 stops it.
    void SetIconAnimation(int periodMs);

    /// Opens the in-place editor over a folder button or an item caption.
    void StartFolderRename(int index);
    void StartItemRename(int index);

    /// True while a folder change slides.
    bool IsAnimating() const;
    /// Ends a folder change slide at once.
    void FinishAnimation();

    /// The geometry as it stands.
    OutBarLayout Layout() const;
    /// The whole bar drawn off screen at a device pixel ratio; the bar paints through it.
    QPixmap RenderToPixmap(qreal devicePixelRatio) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class OutBarOwner;

    // What the held mouse button is doing.
    enum class Track { None, Folder, Item, Drag, Up, Down };

    struct Slide {
        QPixmap from;
        QPixmap to;
        bool upward = true; ///< the new content comes up from below
        int distance = 0;
        int step = 0;
        int frame = 0;
    };

    bool notify(OutBarCode code, const OutBarNotify& notify);
    bool validFolder(int index) const;
    bool validItem(int index) const;
    OutBarFolder* openFolder();
    const OutBarFolder* openFolder() const;
    const OutBarImageList& imagesOf(const OutBarFolder& folder) const;
    QColor backColor() const;
    QColor textColor() const;

    void hover(QPoint point);
    void checkHover();
    void clearHot();
    void stopTracking();
    void scrollTick();
    bool scrollItems(int delta);
    void iconTick();
    void animationTick();
    void placeChildren();
    void removeItemAt(int index);
    void moveItem(int from, int to);
    void cancelRename();
    void renameFinished(COutBarEdit* edit);
    void changed();

    void paintFolderButton(QPainter& painter, const OutBarLayout& layout, int index) const;
    void paintItems(QPainter& painter, const OutBarLayout& layout) const;
    void paintScrollButton(QPainter& painter, const QRect& rect, bool up, bool pressed) const;
    void paintInsertionMark(QPainter& painter, const OutBarLayout& layout) const;

    unsigned m_style;
    OutBarOwner* m_owner = nullptr;
    std::vector<OutBarFolder> m_folders;
    int m_selFolder = 0;
    int m_hotFolder = -1;
    int m_hotItem = -1;
    int m_hoverItem = -1; ///< the item under the mouse, hot or not
    int m_selItem = -1;
    int m_firstItem = 0;
    int m_folderHeight = 0;
    OutBarImageList m_largeImages;
    OutBarImageList m_smallImages;
    OutBarImageList m_secondImages;
    std::optional<QColor> m_backColor;
    std::optional<QColor> m_textColor;

    Track m_track = Track::None;
    int m_trackIndex = -1;
    bool m_trackInside = false;
    OutBarDrop m_drop;

    QTimer m_hoverTimer;
    QTimer m_scrollTimer;
    QTimer m_iconTimer;
    int m_iconPhase = 0;
    QTimer m_slideTimer;
    std::unique_ptr<Slide> m_slide;
    QPointer<COutBarEdit> m_edit;
};
