/*
 * A sidebar of folder buttons, where each folder holds either a list of items or a child widget,
 * and one folder is open at a time. Geometry comes from an OutBarLayout rebuilt from the current
 * state for every paint, hit test and placement, so a state change needs only an update(). Actions
 * the owner can refuse go through notify first, and indices are checked again afterwards because
 * the owner's handler may have changed the bar. A press sets m_track, and moves, the release and
 * Escape resolve it. Timers clear hover, repeat scrolling, make the selected icon hop and slide
 * between folders.
 */
#include "controls/COutBarCtrl.h"

#include "controls/COutBarEdit.h"
#include "controls/OutBarAccessible.h"

#include <QAccessible>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The selected item's icon hops up and settles back once per cycle.
constexpr std::array<int, COutBarCtrl::kIconAnimationTicks> kIconHop{0,  -1, -2, -3, -2,
                                                                     -1, 0,  1,  0,  0};
constexpr int kImageFrameMargin = 2; ///< the hot or pressed frame around a large icon
// Horizontal padding between a folder button's edge and its name.
constexpr int kFolderTextMargin = 4;
constexpr int kArrowInset = 3; ///< the arrow inside a scroll button
constexpr int kMarkArrow = 3;  ///< the arrow heads of the insertion mark

} // namespace

// The id is kept only as the object name. The icon timer gets its interval from SetIconAnimation.
// Mouse tracking lets hover run while no button is held.
COutBarCtrl::COutBarCtrl(int id, unsigned style, QWidget* parent)
    : QWidget(parent)
    , m_style(style) {
    setObjectName(QString::number(id));
    setAccessibleName(QStringLiteral("Sidebar"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    m_hoverTimer.setInterval(kHoverCheckMs);
    m_scrollTimer.setInterval(kScrollRepeatMs);
    m_slideTimer.setInterval(kAnimationStepMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &COutBarCtrl::checkHover);
    connect(&m_scrollTimer, &QTimer::timeout, this, &COutBarCtrl::scrollTick);
    connect(&m_iconTimer, &QTimer::timeout, this, &COutBarCtrl::iconTick);
    connect(&m_slideTimer, &QTimer::timeout, this, &COutBarCtrl::animationTick);
    installOutBarAccessibility();
}

COutBarCtrl::~COutBarCtrl() {
    // The editor goes first, before any folder is announced as removed.
    delete m_edit.data();
    // The owner may read the bar while it is told; it is not asked, so nothing is kept.
    for (std::size_t f = 0; f < m_folders.size(); ++f) {
        // Each item is announced before its folder, and replies are ignored. The size is checked
        // again at every step because the owner's handler may shrink m_folders while it runs.
        for (std::size_t i = 0; f < m_folders.size() && i < m_folders[f].items.size(); ++i)
            notify(OutBarCode::ItemRemoving,
                   {static_cast<int>(i), -1, -1, m_folders[f].items[i].text, false});
        if (f < m_folders.size())
            notify(OutBarCode::FolderRemoving,
                   {static_cast<int>(f), -1, -1, m_folders[f].name, true});
    }
    // Takes the bar out of its owner's m_bars list.
    SetOwner(nullptr);
}

// The bar leaves the old owner's m_bars list before joining the new one, so through this method it
// sits in at most one list.
void COutBarCtrl::SetOwner(OutBarOwner* owner) {
    if (m_owner)
        std::erase(m_owner->m_bars, this);
    m_owner = owner;
    if (m_owner)
        m_owner->m_bars.push_back(this);
}

bool COutBarCtrl::notify(OutBarCode code, const OutBarNotify& record) {
    // While the parent is being destroyed it is no longer an owner, so this finds nothing.
    OutBarOwner* owner = m_owner ? m_owner : dynamic_cast<OutBarOwner*>(parentWidget());
    // With no explicit owner and a parent that is not an OutBarOwner, this returns false, and
    // every caller that tests the result treats that as a refusal.
    return owner && owner->OnOutBarNotify(code, record);
}

OutBarImageList COutBarCtrl::SetImageList(const OutBarImageList& list, ImageListKind kind,
                                          const OutBarImageList& second) {
    // Replaces either the small or the large list and returns the old one; the second-image list
    // is replaced on every call, whichever kind is given.
    OutBarImageList& target = kind == SmallImages ? m_smallImages : m_largeImages;
    OutBarImageList old = std::exchange(target, list);
    m_secondImages = second;
    update();
    return old;
}

void COutBarCtrl::SetBackColor(const QColor& colour) {
    m_backColor = colour;
    update();
}

void COutBarCtrl::SetTextColor(const QColor& colour) {
    m_textColor = colour;
    update();
}

void COutBarCtrl::SetFolderButtonHeight(int height) {
    m_folderHeight = std::max(0, height);
    placeChildren();
    update();
}

int COutBarCtrl::AddFolder(const QString& name, int data) {
    return AddFolderWindow(name, nullptr, data);
}

// The new folder is appended and its index returned; the open folder does not change. Its icon
// size comes from the style flag. placeChildren keeps the child hidden unless its folder is open.
int COutBarCtrl::AddFolderWindow(const QString& name, QWidget* child, int data) {
    OutBarFolder folder;
    folder.name = name;
    folder.data = data;
    folder.smallIcons = (m_style & kStyleSmallIcons) != 0;
    if (child) {
        child->setParent(this);
        folder.child = child;
    }
    m_folders.push_back(std::move(folder));
    placeChildren();
    changed();
    return static_cast<int>(m_folders.size()) - 1;
}

int COutBarCtrl::InsertItem(int folder, int position, const QString& text, int image,
                            int secondImage, int data) {
    if (!validFolder(folder))
        return -1;
    std::vector<OutBarItem>& items = m_folders[folder].items;
    // An out-of-range position appends; for example, position -1 in a folder of 3 inserts at 3.
    if (position < 0 || position > static_cast<int>(items.size()))
        position = static_cast<int>(items.size());
    items.insert(items.begin() + position, OutBarItem{text, image, secondImage, data});
    if (folder == m_selFolder) {
        // The selection shifts with its item: with item 2 selected, an insert at 1 moves the
        // selection to 3. The hover marks are dropped because the indices under the pointer have
        // moved.
        if (m_selItem >= position)
            ++m_selItem;
        m_hotItem = m_hoverItem = -1;
    }
    changed();
    return position;
}

void COutBarCtrl::SelectFolder(int index) {
    if (!validFolder(index))
        return;
    // A running slide is finished before the owner is asked, and the index is checked again after
    // the answer.
    FinishAnimation();
    if (!notify(OutBarCode::FolderChanging, {index, -1, -1, m_folders[index].name, true}) ||
        !validFolder(index))
        return;
    cancelRename();
    const int old = m_selFolder;
    // Reselecting the open folder does not slide, but it still clears the selection and scrolls
    // back to the first item.
    const bool slide = (m_style & kStyleAnimateFolders) && isVisible() && old != index &&
                       validFolder(old) && !size().isEmpty();
    QPixmap from;
    // The old folder's picture is captured before any state changes; the new one is rendered only
    // after m_selFolder and the scroll have been reset.
    if (slide)
        from = RenderToPixmap(devicePixelRatioF());
    if (validFolder(old) && m_folders[old].child)
        m_folders[old].child->hide();
    m_selItem = -1;
    m_selFolder = index;
    m_firstItem = 0;
    m_hotItem = m_hoverItem = -1;
    if (slide) {
        m_slide = std::make_unique<Slide>();
        m_slide->from = from;
        m_slide->to = RenderToPixmap(devicePixelRatioF());
        m_slide->upward = index > old;
        m_slide->distance = height();
        // The step is the larger of one folder-button height and the height split into
        // kMaxAnimationFrames parts rounded up, which caps the frame count; for example, 305
        // pixels and 10 frames give (305+9)/10 = 31.
        const int shortest = (height() + kMaxAnimationFrames - 1) / kMaxAnimationFrames;
        m_slide->step = std::max({1, m_folderHeight, shortest});
        m_slideTimer.start();
    }
    placeChildren();
    changed();
}

int COutBarCtrl::GetSelFolder() const {
    return m_selFolder;
}

// The index counts within the open folder.
void COutBarCtrl::RemoveItem(int index) {
    if (!validItem(index))
        return;
    if (!notify(OutBarCode::ItemRemoving,
                {index, -1, -1, openFolder()->items[index].text, false}) ||
        !validItem(index))
        return;
    removeItemAt(index);
}

void COutBarCtrl::RemoveAllItems() {
    const int count = GetItemCount();
    // A refused item stays at the front, so the loop is bounded by the starting count rather than
    // repeated until the folder is empty; for example, if the owner refuses every time with 3
    // items, it is asked three times and nothing is removed.
    for (int asked = 0; asked < count && validItem(0); ++asked) {
        if (notify(OutBarCode::ItemRemoving, {0, -1, -1, openFolder()->items[0].text, false}) &&
            validItem(0))
            removeItemAt(0);
    }
}

void COutBarCtrl::RemoveFolder(int index) {
    if (!validFolder(index))
        return;
    if (!notify(OutBarCode::FolderRemoving, {index, -1, -1, m_folders[index].name, true}) ||
        !validFolder(index))
        return;
    // After the owner agrees, any slide, rename or press in progress is ended first, because each
    // may refer to the folder being removed.
    FinishAnimation();
    cancelRename();
    stopTracking();
    if (m_folders[index].child)
        m_folders[index].child->hide();
    m_folders.erase(m_folders.begin() + index);
    // The open folder stays open when another goes; when it goes, the one before opens.
    if (index == m_selFolder) {
        // For example, with folder 2 open, removing 2 opens 1 and removing 0 keeps the same folder
        // open as index 1. Removing folder 0 while it is open opens the new folder 0, with no
        // FolderChanging notice. Removing the last folder leaves m_selFolder at 0 with no folder
        // behind it.
        m_selFolder = std::max(0, index - 1);
        m_selItem = -1;
        m_firstItem = 0;
    } else if (index < m_selFolder) {
        --m_selFolder;
    }
    m_hotFolder = m_hotItem = m_hoverItem = -1;
    placeChildren();
    changed();
}

// Folder -1 sets every folder; any other invalid index changes nothing. The scroll resets because
// item heights depend on the icon size.
void COutBarCtrl::SetFolderIconSize(bool smallIcons, int folder) {
    if (folder == -1) {
        for (OutBarFolder& each : m_folders)
            each.smallIcons = smallIcons;
    } else if (validFolder(folder)) {
        m_folders[folder].smallIcons = smallIcons;
    } else {
        return;
    }
    m_firstItem = 0;
    changed();
}

bool COutBarCtrl::IsSmallIconFolder(int folder) const {
    return validFolder(folder) && m_folders[folder].smallIcons;
}

void COutBarCtrl::SetFolderText(int index, const QString& name) {
    if (!validFolder(index))
        return;
    m_folders[index].name = name;
    changed();
}

void COutBarCtrl::SetItemText(int index, const QString& text) {
    if (!validItem(index))
        return;
    openFolder()->items[index].text = text;
    changed();
}

int COutBarCtrl::GetFolderCount() const {
    return static_cast<int>(m_folders.size());
}

int COutBarCtrl::GetItemCount() const {
    const OutBarFolder* folder = openFolder();
    return folder ? static_cast<int>(folder->items.size()) : 0;
}

QString COutBarCtrl::GetFolderText(int index) const {
    return validFolder(index) ? m_folders[index].name : QString();
}

QString COutBarCtrl::GetItemText(int index) const {
    return validItem(index) ? openFolder()->items[index].text : QString();
}

int COutBarCtrl::GetFolderData(int index) const {
    return validFolder(index) ? m_folders[index].data : 0;
}

int COutBarCtrl::GetItemData(int index) const {
    return validItem(index) ? openFolder()->items[index].data : 0;
}

int COutBarCtrl::GetSelItem() const {
    return m_selItem;
}

int COutBarCtrl::GetHotFolder() const {
    return m_hotFolder;
}

int COutBarCtrl::GetHotItem() const {
    return m_hotItem;
}

// A press is reported only while the pointer is still over what was pressed, so the pressed look
// disappears when the pointer leaves. Drags report nothing.
OutBarHit COutBarCtrl::GetPressed() const {
    if (!m_trackInside)
        return {};
    switch (m_track) {
    case Track::Folder:
        return {OutBarHit::Folder, m_trackIndex};
    case Track::Item:
        return {OutBarHit::Item, m_trackIndex};
    case Track::Up:
        return {OutBarHit::UpButton, -1};
    case Track::Down:
        return {OutBarHit::DownButton, -1};
    case Track::None:
    case Track::Drag:
        break;
    }
    return {};
}

int COutBarCtrl::GetFirstVisibleItem() const {
    return m_firstItem;
}

void COutBarCtrl::ClickItem(int index) {
    if (!validItem(index))
        return;
    if (!notify(OutBarCode::ItemClicked, {index, -1, -1, openFolder()->items[index].text, false}) ||
        !validItem(index))
        return;
    // The icon of the item selected before goes back to its place.
    m_iconPhase = 0;
    m_selItem = index;
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Selection);
        // Accessible children list the folders first and then the open folder's items, which gives
        // the offset.
        event.setChild(GetFolderCount() + index);
        QAccessible::updateAccessibility(&event);
    }
}

// The period is the time per hop step; zero or a negative value stops the hop and puts the icon
// back in its place.
void COutBarCtrl::SetIconAnimation(int periodMs) {
    if (periodMs > 0) {
        m_iconTimer.start(periodMs);
        return;
    }
    m_iconTimer.stop();
    m_iconPhase = 0;
    update();
}

void COutBarCtrl::StartFolderRename(int index) {
    if (!validFolder(index))
        return;
    FinishAnimation();
    cancelRename();
    const QRect button = Layout().folderButton(index);
    // A button laid out above the top edge gets its editor at the top instead.
    const QRect place(button.x(), std::max(0, button.y()), button.width(), button.height());
    m_edit =
        new COutBarEdit(COutBarEdit::FolderKind, index, false, m_folders[index].name, place, this);
    connect(m_edit, &COutBarEdit::finished, this, &COutBarCtrl::renameFinished);
}

void COutBarCtrl::StartItemRename(int index) {
    if (!validItem(index))
        return;
    FinishAnimation();
    cancelRename();
    OutBarLayout layout = Layout();
    const OutBarItemRects* rects = layout.item(index);
    // An item not laid out, or only partly visible, is scrolled to the top and the layout rebuilt,
    // since Layout reads m_firstItem directly. If it still has no place, no editor starts.
    if (!rects || index > layout.lastFullyVisible()) {
        m_firstItem = index;
        update();
        layout = Layout();
        rects = layout.item(index);
    }
    if (!rects)
        return;
    const OutBarFolder& folder = *openFolder();
    m_edit = new COutBarEdit(COutBarEdit::ItemKind, index, folder.smallIcons,
                             folder.items[index].text, rects->caption, this);
    connect(m_edit, &COutBarEdit::finished, this, &COutBarCtrl::renameFinished);
}

// The index was captured when the edit started and now counts within the current open folder. The
// text is applied only if that index is still valid and the owner accepts the rename.
void COutBarCtrl::renameFinished(COutBarEdit* edit) {
    const bool isFolder = edit->kind() == COutBarEdit::FolderKind;
    const int index = edit->index();
    const QString text = edit->editedText();
    const auto valid = [&] { return isFolder ? validFolder(index) : validItem(index); };
    if (!valid())
        return;
    const OutBarCode code = isFolder ? OutBarCode::FolderRenamed : OutBarCode::ItemRenamed;
    if (!notify(code, {index, -1, -1, text, isFolder}) || !valid())
        return;
    if (isFolder)
        m_folders[index].name = text;
    else
        openFolder()->items[index].text = text;
    changed();
}

void COutBarCtrl::cancelRename() {
    if (m_edit)
        m_edit->Cancel();
}

bool COutBarCtrl::IsAnimating() const {
    return m_slide != nullptr;
}

// Dropping the slide lets placeChildren show the open folder's child again, which stays hidden
// while pixmaps are being drawn.
void COutBarCtrl::FinishAnimation() {
    if (!m_slide)
        return;
    m_slide.reset();
    m_slideTimer.stop();
    placeChildren();
    update();
}

void COutBarCtrl::animationTick() {
    if (!m_slide)
        return;
    ++m_slide->frame;
    // For example, with a distance of 300 and a step of 31, frame 10 gives 310 and ends the slide.
    if (m_slide->frame * m_slide->step >= m_slide->distance)
        FinishAnimation();
    else
        update();
}

// Captions are listed only for the open folder. A second-image size is set only for large icons
// and only when the second list has images.
OutBarLayout COutBarCtrl::Layout() const {
    OutBarLayoutInput input;
    input.client = rect();
    input.folderCount = GetFolderCount();
    input.selectedFolder = m_selFolder;
    input.folderHeight = m_folderHeight;
    input.font = font();
    input.scrollButtonSide = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (const OutBarFolder* folder = openFolder()) {
        input.showsChildWindow = !folder->child.isNull();
        input.smallIcons = folder->smallIcons;
        input.imageSize = imagesOf(*folder).size;
        if (!folder->smallIcons && !m_secondImages.images.isEmpty())
            input.secondImageSize = m_secondImages.size;
        input.firstVisible = m_firstItem;
        for (const OutBarItem& item : folder->items)
            input.captions << item.text;
    }
    return OutBarLayout(input);
}

bool COutBarCtrl::validFolder(int index) const {
    return index >= 0 && index < GetFolderCount();
}

bool COutBarCtrl::validItem(int index) const {
    return index >= 0 && index < GetItemCount();
}

OutBarFolder* COutBarCtrl::openFolder() {
    return validFolder(m_selFolder) ? &m_folders[m_selFolder] : nullptr;
}

const OutBarFolder* COutBarCtrl::openFolder() const {
    return validFolder(m_selFolder) ? &m_folders[m_selFolder] : nullptr;
}

const OutBarImageList& COutBarCtrl::imagesOf(const OutBarFolder& folder) const {
    return folder.smallIcons ? m_smallImages : m_largeImages;
}

QColor COutBarCtrl::backColor() const {
    // Both colours fall back to the palette until one is set, so a change of palette shows
    // through.
    return m_backColor.value_or(palette().color(QPalette::Dark));
}

QColor COutBarCtrl::textColor() const {
    return m_textColor.value_or(palette().color(QPalette::Base));
}

// Every child gets the item area. Only the open folder's child is visible, and not during a slide,
// whose pixmaps cover the whole bar.
void COutBarCtrl::placeChildren() {
    const QRect area = Layout().itemArea();
    for (int f = 0; f < GetFolderCount(); ++f) {
        QWidget* child = m_folders[f].child;
        if (!child)
            continue;
        child->setGeometry(area);
        child->setVisible(f == m_selFolder && !m_slide);
    }
}

void COutBarCtrl::removeItemAt(int index) {
    cancelRename();
    // Only an item press or a drag is stopped, since its index would now be stale; a scroll or
    // folder press goes on.
    if (m_track == Track::Item || m_track == Track::Drag)
        stopTracking();
    std::vector<OutBarItem>& items = openFolder()->items;
    items.erase(items.begin() + index);
    if (m_selItem == index)
        m_selItem = -1;
    else if (m_selItem > index)
        --m_selItem;
    m_hotItem = m_hoverItem = -1;
    // For example, with 5 items and first visible 4, removing one leaves 4 items and clamps the
    // first visible to 3.
    m_firstItem = std::clamp(m_firstItem, 0, std::max(0, static_cast<int>(items.size()) - 1));
    changed();
}

void COutBarCtrl::moveItem(int from, int to) {
    cancelRename();
    std::vector<OutBarItem>& items = openFolder()->items;
    // The item moves to its target and the items between shift by one; for example, moving 1 to 3
    // turns A B C D E into A C D B E.
    if (from < to)
        std::rotate(items.begin() + from, items.begin() + from + 1, items.begin() + to + 1);
    else
        std::rotate(items.begin() + to, items.begin() + from, items.begin() + from + 1);
    // The selection follows its item: in the example above, C goes from 2 to 1.
    if (m_selItem == from)
        m_selItem = to;
    else if (from < m_selItem && m_selItem <= to)
        --m_selItem;
    else if (to <= m_selItem && m_selItem < from)
        ++m_selItem;
    m_hotItem = m_hoverItem = -1;
    changed();
}

void COutBarCtrl::changed() {
    update();
    // ObjectReorder tells assistive tools to read the children again, since indices or names may
    // have changed.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

// --- mouse and keyboard ---

void COutBarCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Finishing the slide first makes the hit test use the final layout. A press on nothing starts
    // no tracking.
    FinishAnimation();
    setFocus(Qt::MouseFocusReason);
    const OutBarHit hit = Layout().hitTest(event->position().toPoint());
    switch (hit.kind) {
    case OutBarHit::UpButton:
        m_track = Track::Up;
        // The timer repeats scrolling while the button is held, and the release scrolls one more
        // step if it is still over the button.
        m_scrollTimer.start();
        break;
    case OutBarHit::DownButton:
        m_track = Track::Down;
        m_scrollTimer.start();
        break;
    case OutBarHit::Folder:
        m_track = Track::Folder;
        break;
    case OutBarHit::Item:
        m_track = Track::Item;
        break;
    case OutBarHit::Nowhere:
        return;
    }
    m_trackIndex = hit.index;
    m_trackInside = true;
    update();
}

void COutBarCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (m_track == Track::None) {
        hover(point);
        return;
    }
    const OutBarLayout layout = Layout();
    const OutBarHit hit = layout.hitTest(point);
    switch (m_track) {
    case Track::Folder:
        // Without a drag, leaving what was pressed only releases its look, and coming back presses
        // it again.
        m_trackInside = hit == OutBarHit{OutBarHit::Folder, m_trackIndex};
        break;
    case Track::Up:
        m_trackInside = hit.kind == OutBarHit::UpButton;
        break;
    case Track::Down:
        m_trackInside = hit.kind == OutBarHit::DownButton;
        break;
    case Track::Item:
        m_trackInside = hit == OutBarHit{OutBarHit::Item, m_trackIndex};
        if (!m_trackInside && (m_style & kStyleDragItems)) {
            m_track = Track::Drag;
            // The result is ignored, so the owner cannot refuse a drag by returning false; it ends
            // the drag only if its handler stops tracking or removes the item.
            notify(OutBarCode::DragStarting,
                   {m_trackIndex, -1, -1, openFolder()->items[m_trackIndex].text, false});
            if (m_track != Track::Drag || !validItem(m_trackIndex)) {
                stopTracking();
                return;
            }
            m_drop = Layout().dropAt(point, m_trackIndex);
        }
        break;
    case Track::Drag:
        m_drop = layout.dropAt(point, m_trackIndex);
        break;
    case Track::None:
        break;
    }
    update();
}

void COutBarCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_track == Track::None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The tracking state is copied and then cleared before acting, so the pressed look is gone and
    // any handler called from here sees no press in progress.
    const Track track = m_track;
    const int index = m_trackIndex;
    const QPoint point = event->position().toPoint();
    const OutBarLayout layout = Layout();
    const OutBarHit hit = layout.hitTest(point);
    const OutBarDrop drop = track == Track::Drag ? layout.dropAt(point, index) : OutBarDrop{};
    stopTracking();
    switch (track) {
    case Track::Folder:
        // A click on the folder that is already open does nothing.
        if (hit == OutBarHit{OutBarHit::Folder, index} && index != m_selFolder)
            SelectFolder(index);
        break;
    case Track::Item:
        if (hit == OutBarHit{OutBarHit::Item, index})
            ClickItem(index);
        break;
    case Track::Drag:
        // Once the owner accepts the move, both the dragged index and the target are checked
        // again, since the handler may have changed the items.
        if (drop.target >= 0 && validItem(index) &&
            notify(OutBarCode::ItemMoved,
                   {index, index, drop.target, openFolder()->items[index].text, false}) &&
            validItem(index) && validItem(drop.target))
            moveItem(index, drop.target);
        break;
    case Track::Up:
        if (hit.kind == OutBarHit::UpButton)
            scrollItems(-1);
        break;
    case Track::Down:
        if (hit.kind == OutBarHit::DownButton)
            scrollItems(1);
        break;
    case Track::None:
        break;
    }
}

void COutBarCtrl::keyPressEvent(QKeyEvent* event) {
    if (m_track == Track::None) {
        QWidget::keyPressEvent(event);
        return;
    }
    // While the mouse button is held, Escape gives up and other keys are dropped.
    if (event->key() == Qt::Key_Escape)
        stopTracking();
    // A cancelled press leaves m_track at None, so the later release goes to the base class.
    event->accept();
}

void COutBarCtrl::stopTracking() {
    m_track = Track::None;
    m_trackIndex = -1;
    m_trackInside = false;
    m_drop = {};
    m_scrollTimer.stop();
    update();
}

void COutBarCtrl::hover(QPoint point) {
    // The timer polls the cursor, because moves outside the widget bring no events.
    if (!m_hoverTimer.isActive())
        m_hoverTimer.start();
    const OutBarHit hit = Layout().hitTest(point);
    const int folder = hit.kind == OutBarHit::Folder ? hit.index : -1;
    const int item = hit.kind == OutBarHit::Item ? hit.index : -1;
    bool repaint = folder != m_hotFolder;
    m_hotFolder = folder;
    // m_hoverItem records the item under the pointer even when the owner refuses, so the owner is
    // asked once each time the pointer enters an item, not on every move. The item becomes hot
    // only if it is still under the pointer after the owner's answer.
    if (item != m_hoverItem) {
        m_hoverItem = item;
        m_hotItem = -1;
        if (item >= 0 &&
            notify(OutBarCode::ItemHot, {item, -1, -1, openFolder()->items[item].text, false}) &&
            validItem(item) && m_hoverItem == item)
            m_hotItem = item;
        repaint = true;
    }
    if (repaint)
        update();
}

void COutBarCtrl::checkHover() {
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        return;
    m_hoverTimer.stop();
    clearHot();
}

void COutBarCtrl::clearHot() {
    if (m_hotFolder < 0 && m_hotItem < 0 && m_hoverItem < 0)
        return;
    m_hotFolder = m_hotItem = m_hoverItem = -1;
    update();
}

void COutBarCtrl::scrollTick() {
    const bool up = m_track == Track::Up;
    // Any other tracking state stops the timer.
    if (!up && m_track != Track::Down) {
        m_scrollTimer.stop();
        return;
    }
    // Leaving the button pauses scrolling without stopping the timer; the timer stops only when no
    // further scroll is possible.
    if (m_trackInside && !scrollItems(up ? -1 : 1))
        m_scrollTimer.stop();
}

bool COutBarCtrl::scrollItems(int delta) {
    const OutBarLayout layout = Layout();
    // Up needs only a visible up button. Down also needs an item after the first visible one; for
    // example, with 4 items and first visible 3 there is no scroll.
    const bool possible = delta < 0
                              ? !layout.upButton().isEmpty()
                              : !layout.downButton().isEmpty() && m_firstItem < GetItemCount() - 1;
    if (!possible)
        return false;
    m_firstItem += delta < 0 ? -1 : 1;
    m_hotItem = m_hoverItem = -1;
    update();
    return true;
}

void COutBarCtrl::iconTick() {
    // With no selection the timer keeps running but nothing changes.
    if (m_selItem < 0)
        return;
    m_iconPhase = (m_iconPhase + 1) % kIconAnimationTicks;
    update();
}

void COutBarCtrl::resizeEvent(QResizeEvent* event) {
    // The slide's pixmaps have the old size, so any slide is finished at once.
    FinishAnimation();
    QWidget::resizeEvent(event);
    placeChildren();
}

// --- painting ---

void COutBarCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_slide) {
        // The new folder's picture moves in by one step per frame over the old one, from below
        // when a later folder opens and from above otherwise; for example, a distance of 300 with
        // frame 4 and step 31 leaves it 176 pixels away.
        const int remaining = std::max(0, m_slide->distance - m_slide->frame * m_slide->step);
        painter.drawPixmap(0, 0, m_slide->from);
        painter.drawPixmap(0, m_slide->upward ? remaining : -remaining, m_slide->to);
        return;
    }
    // Normal painting uses the same rendering as the slide's pictures, so the end of a slide
    // matches what follows it.
    painter.drawPixmap(0, 0, RenderToPixmap(devicePixelRatioF()));
}

QPixmap COutBarCtrl::RenderToPixmap(qreal devicePixelRatio) const {
    if (size().isEmpty())
        return QPixmap();
    // A ratio of zero or less counts as 1. An empty widget gives a null pixmap.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap pixmap(size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(palette().color(QPalette::Button));
    QPainter painter(&pixmap);
    painter.setFont(font());
    const OutBarLayout layout = Layout();
    const OutBarFolder* folder = openFolder();
    // A child widget covers the item area, so the background and items are drawn only for a folder
    // without one.
    const bool showsItems = !folder || !folder->child;
    if (showsItems)
        painter.fillRect(layout.itemArea(), backColor());
    for (int i = 0; i < GetFolderCount(); ++i)
        paintFolderButton(painter, layout, i);
    if (folder && showsItems) {
        paintItems(painter, layout);
        paintInsertionMark(painter, layout);
    }
    if (!layout.upButton().isEmpty())
        paintScrollButton(painter, layout.upButton(), true,
                          GetPressed().kind == OutBarHit::UpButton);
    if (!layout.downButton().isEmpty())
        paintScrollButton(painter, layout.downButton(), false,
                          GetPressed().kind == OutBarHit::DownButton);
    return pixmap;
}

void COutBarCtrl::paintFolderButton(QPainter& painter, const OutBarLayout& layout,
                                    int index) const {
    const QRect button = layout.folderButton(index);
    // Buttons the layout gives no height are skipped.
    if (button.height() <= 0)
        return;
    const bool pressed = GetPressed() == OutBarHit{OutBarHit::Folder, index};
    // Hot only while nothing is pressed; a hot button gets a thicker raised edge.
    const bool hot = !pressed && m_track == Track::None && index == m_hotFolder;
    painter.fillRect(button, palette().button());
    // A line in the background colour parts the button from what lies above it.
    painter.setPen(backColor());
    painter.drawLine(button.topLeft(), button.topRight());
    const QRect face = button.adjusted(0, 1, 0, 0);
    qDrawShadePanel(&painter, face, palette(), pressed, hot ? 2 : 1);
    QRect text = face.adjusted(kFolderTextMargin, 0, -kFolderTextMargin, 0);
    if (pressed)
        text.translate(1, 1);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(m_folders[index].name, Qt::ElideRight, text.width()));
}

void COutBarCtrl::paintItems(QPainter& painter, const OutBarLayout& layout) const {
    const OutBarFolder& folder = *openFolder();
    const OutBarImageList& images = imagesOf(folder);
    // Items are clipped out from under the scroll buttons.
    QRegion clip(layout.itemArea());
    clip -= layout.upButton();
    clip -= layout.downButton();
    painter.save();
    painter.setClipRegion(clip);
    const int lineHeight = fontMetrics().height();
    // Items are drawn from the first visible one until the layout has no place for the next.
    for (int i = layout.firstVisible(); const OutBarItemRects* rects = layout.item(i); ++i) {
        const OutBarItem& item = folder.items[i];
        const bool pressed = GetPressed() == OutBarHit{OutBarHit::Item, i};
        const bool hot = m_track == Track::None && i == m_hotItem;
        const bool framed = (m_style & kStyleSelectItems) && i == m_selItem;
        // A small-icon row is framed whole; a large icon is framed around its image with a margin.
        // A selected item is framed only under kStyleSelectItems.
        const QRect frame = folder.smallIcons
                                ? rects->item
                                : rects->image.adjusted(-kImageFrameMargin, -kImageFrameMargin,
                                                        kImageFrameMargin, kImageFrameMargin);
        if (pressed || framed)
            qDrawShadePanel(&painter, frame, palette(), true, 1);
        else if (hot)
            qDrawShadePanel(&painter, frame, palette(), false, 1);

        QRect image = rects->image;
        // Only the selected item hops, and only while the timer runs.
        if (i == m_selItem && m_iconTimer.isActive())
            image.translate(0, kIconHop[m_iconPhase]);
        // An image index outside its list draws nothing.
        if (item.image >= 0 && item.image < images.images.size())
            images.images.at(item.image).paint(&painter, image);
        if (!rects->secondImage.isEmpty() && item.secondImage >= 0 &&
            item.secondImage < m_secondImages.images.size())
            m_secondImages.images.at(item.secondImage).paint(&painter, rects->secondImage);

        painter.setPen(textColor());
        // A small-icon row shows only the first caption line; a large icon shows every line the
        // layout wrapped, each one line height below the one before.
        if (folder.smallIcons) {
            painter.drawText(rects->caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             rects->lines.value(0));
            continue;
        }
        for (int line = 0; line < rects->lines.size(); ++line) {
            const QRect place(rects->caption.x(), rects->caption.y() + line * lineHeight,
                              rects->caption.width(), lineHeight);
            painter.drawText(place, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                             rects->lines.at(line));
        }
    }
    painter.restore();
}

void COutBarCtrl::paintScrollButton(QPainter& painter, const QRect& rect, bool up,
                                    bool pressed) const {
    QStyleOption option;
    option.initFrom(this);
    option.rect = rect;
    option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
    // The arrow is inset from the bevel and moves one pixel down and right when pressed, to look
    // pushed in.
    option.rect = rect.adjusted(kArrowInset, kArrowInset, -kArrowInset, -kArrowInset);
    if (pressed)
        option.rect.translate(1, 1);
    style()->drawPrimitive(up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                           &option, &painter, this);
}

void COutBarCtrl::paintInsertionMark(QPainter& painter, const OutBarLayout& layout) const {
    // The mark shows only during a drag that has a drop target.
    if (m_track != Track::Drag || m_drop.target < 0)
        return;
    const QRect area = layout.itemArea().adjusted(OutBarLayout::kItemAreaInset, 0,
                                                  -OutBarLayout::kItemAreaInset - 1, 0);
    const int y = m_drop.markY;
    const int left = area.left();
    const int right = area.right();
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::black);
    // A horizontal line across the inset item area, with a small triangle at each end pointing
    // inward.
    painter.drawLine(left, y, right, y);
    painter.drawPolygon(QPolygon({QPoint(left, y - kMarkArrow), QPoint(left, y + kMarkArrow),
                                  QPoint(left + kMarkArrow, y)}));
    painter.drawPolygon(QPolygon({QPoint(right, y - kMarkArrow), QPoint(right, y + kMarkArrow),
                                  QPoint(right - kMarkArrow, y)}));
    painter.restore();
}
