/*
 * Computes every rectangle of a sidebar once, at construction, from one OutBarLayoutInput: the
 * item area between the folder buttons, the placed items of the open folder from the first visible
 * one down, and the scroll buttons. After that the query methods only read these results. Folder
 * buttons up to the open folder stack from the top and the rest from the bottom. hitTest and
 * dropAt map a point back onto these rectangles. wrapCaption is the caption breaking that
 * large-icon placement uses.
 */
#include "controls/OutBarLayout.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>

namespace {

// Exclusive bottom and right edges keep the arithmetic of the layout rules exact.
int bottomOf(const QRect& rect) {
    return rect.y() + rect.height();
}

int rightOf(const QRect& rect) {
    return rect.x() + rect.width();
}

// Cuts the text to kMaxCaptionChars and turns control characters and line or paragraph separators
// into spaces, so a caption lays out as one run of words and wrapping and eliding see the same
// text.
QString flattened(const QString& text) {
    QString flat = text.left(OutBarLayout::kMaxCaptionChars);
    for (QChar& c : flat) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return flat;
}

} // namespace

OutBarLayout::OutBarLayout(const OutBarLayoutInput& input)
    : m_input(input) {
    const int n = m_input.folderCount;
    const int s = std::clamp(m_input.selectedFolder, 0, std::max(0, n - 1));
    const int h = std::max(0, m_input.folderHeight);
    const QRect& client = m_input.client;
    // The buttons above the open folder start one pixel above the client area; without
    // buttons the item area is the whole client area.
    const int top = std::max(client.y(), client.y() + (s + 1) * h - 1);
    // With no folders s is 0 rather than -1. Example: a client at y 0 that is 300 high,
    // folderHeight 20 and four folders with the second open (s 1) give top 0 + 2*20 - 1 = 39 and
    // bottom 300 - 2*20 = 260, so the item area is 221 high.
    const int bottom = bottomOf(client) - std::max(0, n - s - 1) * h;
    m_itemArea = QRect(client.x(), top, client.width(), std::max(0, bottom - top));

    // A folder that shows a window has no items, so nothing is placed and both scroll buttons stay
    // empty rectangles.
    if (m_input.showsChildWindow)
        return;
    // Keeps firstVisible on an existing item; with no items it becomes 0.
    m_input.firstVisible = std::clamp(m_input.firstVisible, 0, std::max(0, itemCount() - 1));
    if (m_input.smallIcons)
        placeSmallItems();
    else
        placeLargeItems();

    const int side = m_input.scrollButtonSide;
    const int left = rightOf(m_itemArea) - kScrollButtonMargin - side;
    // Both buttons sit at the item area's right edge: a right edge of 200 and a side of 16 give
    // left 200 - 5 - 16 = 179.
    if (m_input.firstVisible > 0)
        m_upButton = QRect(left, m_itemArea.y() + kScrollButtonMargin, side, side);
    // With no items lastFullyVisible is -1, which equals itemCount() - 1, so no down button
    // appears.
    if (lastFullyVisible() != itemCount() - 1)
        m_downButton = QRect(left, bottomOf(m_itemArea) - kScrollButtonMargin - side, side, side);
}

void OutBarLayout::placeLargeItems() {
    const QRect inner = m_itemArea.adjusted(kItemAreaInset, 0, -kItemAreaInset, 0);
    const QSize image = m_input.imageSize;
    const QSize second = m_input.secondImageSize;
    const int lineHeight = QFontMetrics(m_input.font).height();
    int y = m_itemArea.y() + kLargeItemGap;
    // An item is placed as long as its top lies inside the item area, so the last placed item may
    // be cut off at the bottom; lastFullyVisible tells the two cases apart.
    for (int i = m_input.firstVisible; i < itemCount() && y < bottomOf(m_itemArea); ++i) {
        OutBarItemRects rects;
        const int imageLeft = inner.x() + (inner.width() - image.width()) / 2;
        rects.image = QRect(QPoint(imageLeft, y), image);
        if (!second.isEmpty())
            rects.secondImage =
                QRect(QPoint(imageLeft - kSecondImageLeft, y + kSecondImageDown), second);
        rects.lines = wrapCaption(m_input.captions.at(i), inner.width(), m_input.font);
        // An empty caption keeps its line, so that all items of a list stand alike.
        const int captionHeight = std::max<int>(1, rects.lines.size()) * lineHeight;
        rects.caption =
            QRect(inner.x(), y + image.height() + kLargeIconTextGap + kLargeCaptionOffset,
                  inner.width(), captionHeight);
        // Example: a 32-pixel image and two 16-pixel caption lines give a caption 32 high starting
        // 42 below y and an item 32 + 3 + 8 + 32 = 75 high, so the next item starts 75 + 8 = 83
        // lower.
        const int height = image.height() + kLargeIconTextGap + kLargeItemExtra + captionHeight;
        rects.item = QRect(inner.x(), y, inner.width(), height);
        m_placed.push_back(rects);
        y += height + kLargeItemGap;
    }
}

void OutBarLayout::placeSmallItems() {
    const QRect inner = m_itemArea.adjusted(kItemAreaInset, 0, -kItemAreaInset, 0);
    const QSize image = m_input.imageSize;
    const QFontMetrics metrics(m_input.font);
    // A row is as tall as the taller of image and font line. A 16-pixel image and a 14-pixel font
    // give a row 16 high with the image centred in it, and the next row starts 26 lower.
    const int height = std::max(image.height(), metrics.height());
    const int left = inner.x() + kSmallIconInset;
    const int width = std::max(0, rightOf(inner) - left);
    const int textLeft = left + image.width() + kSmallIconTextGap;
    const int textWidth = std::max(0, rightOf(inner) - textLeft);
    int y = m_itemArea.y() + kSmallIconInset;
    for (int i = m_input.firstVisible; i < itemCount() && y < bottomOf(m_itemArea); ++i) {
        OutBarItemRects rects;
        rects.item = QRect(left, y, width, height);
        rects.image = QRect(QPoint(left, y + (height - image.height()) / 2), image);
        rects.caption = QRect(textLeft, y, textWidth, height);
        // Small icons get one caption line, flattened and then elided to the text width.
        rects.lines << metrics.elidedText(flattened(m_input.captions.at(i)), Qt::ElideRight,
                                          textWidth);
        m_placed.push_back(rects);
        y += height + kSmallItemGap;
    }
}

// Used by dropAt to place the insertion mark halfway into the gap next to the target item.
int OutBarLayout::gap() const {
    return m_input.smallIcons ? kSmallItemGap : kLargeItemGap;
}

QRect OutBarLayout::folderButton(int index) const {
    const int n = m_input.folderCount;
    if (index < 0 || index >= n)
        return QRect();
    const int s = std::clamp(m_input.selectedFolder, 0, n - 1);
    const int h = std::max(0, m_input.folderHeight);
    const QRect& client = m_input.client;
    // Example with folderHeight 20 and a client from y 0 to 300: button 1 starts at 19, and with
    // four folders button 3 starts at 280. The open button therefore ends exactly where the item
    // area starts.
    const int top = index <= s ? client.y() + index * h - 1 : bottomOf(client) - (n - index) * h;
    return QRect(client.x(), top, client.width(), h);
}

QRect OutBarLayout::itemArea() const {
    return m_itemArea;
}

int OutBarLayout::itemCount() const {
    return m_input.showsChildWindow ? 0 : static_cast<int>(m_input.captions.size());
}

int OutBarLayout::firstVisible() const {
    return m_input.firstVisible;
}

const OutBarItemRects* OutBarLayout::item(int index) const {
    const int placed = index - m_input.firstVisible;
    if (placed < 0 || placed >= static_cast<int>(m_placed.size()))
        return nullptr;
    return &m_placed[placed];
}

int OutBarLayout::lastFullyVisible() const {
    int last = m_input.firstVisible - 1;
    for (const OutBarItemRects& rects : m_placed) {
        if (bottomOf(rects.item) > bottomOf(m_itemArea))
            break;
        ++last;
    }
    return last;
}

QRect OutBarLayout::upButton() const {
    return m_upButton;
}

QRect OutBarLayout::downButton() const {
    return m_downButton;
}

OutBarHit OutBarLayout::hitTest(QPoint point) const {
    // The scroll buttons are tested first because they lie over the item area. A point in a gap
    // between items, or in no part at all, yields the default Nowhere with index -1.
    if (m_upButton.contains(point))
        return {OutBarHit::UpButton, -1};
    if (m_downButton.contains(point))
        return {OutBarHit::DownButton, -1};
    for (int i = 0; i < m_input.folderCount; ++i) {
        if (folderButton(i).contains(point))
            return {OutBarHit::Folder, i};
    }
    if (!m_itemArea.contains(point))
        return {};
    for (std::size_t k = 0; k < m_placed.size(); ++k) {
        if (m_placed[k].item.contains(point))
            return {OutBarHit::Item, m_input.firstVisible + static_cast<int>(k)};
    }
    return {};
}

OutBarDrop OutBarLayout::dropAt(QPoint point, int source) const {
    if (!m_itemArea.contains(point) || source < 0 || source >= itemCount() || m_placed.empty())
        return {};
    // Each item owns the gap above it; below the last item of the folder is its end.
    int target = -1;
    // The first placed item whose bottom lies below the point takes the drop.
    for (std::size_t k = 0; k < m_placed.size() && target < 0; ++k) {
        if (point.y() < bottomOf(m_placed[k].item))
            target = m_input.firstVisible + static_cast<int>(k);
    }
    const int lastPlaced = m_input.firstVisible + static_cast<int>(m_placed.size()) - 1;
    // Below all placed items, the drop goes to the last item only when it is the folder's last.
    // When more items lie below the area, nothing is dropped.
    if (target < 0 && lastPlaced == itemCount() - 1)
        target = lastPlaced;
    if (target < 0 || target == source)
        return {};
    // Not null, because target lies within the placed range.
    const OutBarItemRects& rects = *item(target);
    // Moving an item up marks half a gap above the target, and moving it down marks half a gap
    // below it. With large icons the gap is 8, so source 5 dropped on target 2 marks 4 pixels
    // above item 2's top.
    const int markY =
        target < source ? rects.item.y() - gap() / 2 : bottomOf(rects.item) + gap() / 2;
    return {target, markY};
}

QStringList OutBarLayout::wrapCaption(const QString& text, int width, const QFont& font) {
    QStringList lines;
    // Returns no lines for a zero width or an empty text; large-icon placement still reserves one
    // line for it.
    if (width <= 0 || text.isEmpty())
        return lines;
    const QString flat = flattened(text);
    const QFontMetrics metrics(font);
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // On the last allowed line the whole rest of the text is taken instead of the wrapped
        // part, so eliding ends it in "..." when more text follows.
        const bool last = lines.size() + 1 == kMaxCaptionLines;
        const int length = last ? flat.size() - line.textStart() : line.textLength();
        const QString part = flat.mid(line.textStart(), length).trimmed();
        // Lines of spaces alone are dropped and don't count toward kMaxCaptionLines. Each kept
        // line is also elided, because a single word wider than the width can't wrap.
        if (!part.isEmpty())
            lines << metrics.elidedText(part, Qt::ElideRight, width);
        if (last)
            break;
    }
    layout.endLayout();
    return lines;
}
