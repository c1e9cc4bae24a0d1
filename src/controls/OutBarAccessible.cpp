/*
 * Exposes a COutBarCtrl to assistive technology as a list whose children are its folder buttons
 * followed by the items of the open folder. A factory installed once maps the bar's class name to
 * OutBarAccessible. It creates element interfaces on demand, registers them with QAccessible and
 * caches their ids by position. Each element keeps only its position and works out on every call,
 * against the bar's current counts, whether it is a folder or an item and whether it still exists.
 * Actions go through SelectFolder and ClickItem, so the owner can still refuse them.
 */
#include "controls/OutBarAccessible.h"

#include "controls/COutBarCtrl.h"

namespace {

QAccessibleInterface* createOutBarAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("COutBarCtrl"))
        return nullptr;
    auto* bar = qobject_cast<COutBarCtrl*>(object);
    return bar ? new OutBarAccessible(bar) : nullptr;
}

} // namespace

void installOutBarAccessibility() {
    // The static local runs its initializer once, so repeated calls install the factory only one
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(createOutBarAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

// --- the sidebar ---

OutBarAccessible::OutBarAccessible(COutBarCtrl* bar)
    : QAccessibleWidget(bar, QAccessible::List) {}

OutBarAccessible::~OutBarAccessible() {
    // Every interface handed out by child was registered, and its cached id is released here
    // together with the list.
    for (QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
}

COutBarCtrl* OutBarAccessible::bar() const {
    return static_cast<COutBarCtrl*>(widget());
}

int OutBarAccessible::childCount() const {
    return bar()->GetFolderCount() + bar()->GetItemCount();
}

QAccessibleInterface* OutBarAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    // Example: with 3 folders and 4 items, position 2 is the third folder button and position 5 is
    // the second item.
    const auto known = m_children.constFind(index);
    if (known != m_children.constEnd())
        return QAccessible::accessibleInterface(*known);
    auto* element = new OutBarElementAccessible(bar(), index);
    m_children.insert(index, QAccessible::registerAccessibleInterface(element));
    return element;
}

int OutBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* element = dynamic_cast<const OutBarElementAccessible*>(child);
    return element && element->isValid() ? element->position() : -1;
}

QAccessibleInterface* OutBarAccessible::childAt(int x, int y) const {
    const OutBarHit hit = bar()->Layout().hitTest(bar()->mapFromGlobal(QPoint(x, y)));
    if (hit.kind == OutBarHit::Folder)
        return child(hit.index);
    // Item hits are numbered within the open folder, so they are shifted past the folder buttons.
    if (hit.kind == OutBarHit::Item)
        return child(bar()->GetFolderCount() + hit.index);
    return nullptr;
}

QString OutBarAccessible::text(QAccessible::Text kind) const {
    // An explicit description wins. Otherwise one is built: folder Inbox with items A and B gives
    // "Inbox: A, B", no items gives "Inbox", and an empty folder name gives "A, B".
    if (kind != QAccessible::Description || !bar()->accessibleDescription().isEmpty())
        return QAccessibleWidget::text(kind);
    QStringList items;
    for (int i = 0; i < bar()->GetItemCount(); ++i)
        items << bar()->GetItemText(i);
    const QString folder = bar()->GetFolderText(bar()->GetSelFolder());
    const QString list = items.join(QLatin1String(", "));
    if (folder.isEmpty())
        return list;
    return list.isEmpty() ? folder : folder + QLatin1String(": ") + list;
}

// --- one folder button or item ---

OutBarElementAccessible::OutBarElementAccessible(COutBarCtrl* bar, int position)
    : m_bar(bar)
    , m_position(position) {}

int OutBarElementAccessible::position() const {
    return m_position;
}

bool OutBarElementAccessible::isFolder() const {
    // This is decided against the current folder count, so a cached position can turn from a
    // folder into an item when folders are removed.
    return m_position < m_bar->GetFolderCount();
}

int OutBarElementAccessible::index() const {
    return isFolder() ? m_position : m_position - m_bar->GetFolderCount();
}

// Cached elements keep their position while folders and items come and go. An element whose
// position is past the current total, or whose bar is gone, is invalid.
bool OutBarElementAccessible::isValid() const {
    return m_bar && m_position < m_bar->GetFolderCount() + m_bar->GetItemCount();
}

QObject* OutBarElementAccessible::object() const {
    // Elements are not objects of their own; the bar is reached through parent.
    return nullptr;
}

QAccessibleInterface* OutBarElementAccessible::parent() const {
    return m_bar ? QAccessible::queryAccessibleInterface(m_bar.data()) : nullptr;
}

QAccessibleInterface* OutBarElementAccessible::child(int) const {
    return nullptr;
}

int OutBarElementAccessible::childCount() const {
    return 0;
}

int OutBarElementAccessible::indexOfChild(const QAccessibleInterface*) const {
    return -1;
}

QAccessibleInterface* OutBarElementAccessible::childAt(int, int) const {
    return nullptr;
}

QString OutBarElementAccessible::text(QAccessible::Text kind) const {
    if (!isValid() || kind != QAccessible::Name)
        return QString();
    return isFolder() ? m_bar->GetFolderText(index()) : m_bar->GetItemText(index());
}

// Names change only through the in-place editor, where the owner has its say.
void OutBarElementAccessible::setText(QAccessible::Text, const QString&) {}

QRect OutBarElementAccessible::rect() const {
    if (!isValid())
        return QRect();
    const OutBarLayout layout = m_bar->Layout();
    QRect place;
    if (isFolder()) {
        place = layout.folderButton(index());
    } else if (const OutBarItemRects* rects = layout.item(index())) {
        place = rects->item;
    }
    // An empty rectangle counts as not on screen, for example when the folder buttons are hidden
    // or the layout has no rects for the item.
    if (place.isEmpty())
        return QRect();
    return QRect(m_bar->mapToGlobal(place.topLeft()), place.size());
}

QAccessible::Role OutBarElementAccessible::role() const {
    return isValid() && isFolder() ? QAccessible::PageTab : QAccessible::ListItem;
}

QAccessible::State OutBarElementAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    if (isFolder()) {
        state.selected = index() == m_bar->GetSelFolder();
        state.hotTracked = index() == m_bar->GetHotFolder();
    } else {
        state.selected = index() == m_bar->GetSelItem();
        state.hotTracked = index() == m_bar->GetHotItem();
    }
    // Visibility follows rect, so an element with no place in the current layout is reported both
    // invisible and offscreen.
    state.invisible = rect().isEmpty();
    state.offscreen = state.invisible;
    return state;
}

void* OutBarElementAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList OutBarElementAccessible::actionNames() const {
    return isValid() ? QStringList{pressAction()} : QStringList();
}

void OutBarElementAccessible::doAction(const QString& actionName) {
    // The single press action opens a folder or clicks an item the way the mouse does.
    if (!isValid() || actionName != pressAction())
        return;
    if (isFolder())
        m_bar->SelectFolder(index());
    else
        m_bar->ClickItem(index());
}

QStringList OutBarElementAccessible::keyBindingsForAction(const QString&) const {
    return QStringList();
}
