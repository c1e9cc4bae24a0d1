/*
 * Builds one forum panel from a ForumPanelSpec: labels, an experts sidebar filled from the forum
 * service, a category tree, and a ThreadBoard that pages the thread list and shows a thread in its
 * browser. Activating a tree column stores it in the shared selection state and loads page 1 of
 * it. Activating a thread row stores its post id in that same state and opens the thread's page.
 * The board's paging callback goes back through LoadThreadList with the current column and
 * m_listMode, so that mode has to match the list on screen. resizeEvent places every child by
 * fractions of the panel's size.
 */
#include "forum/CPageForum.h"

#include "controls/COutBarCtrl.h"
#include "controls/CWebBrowser2.h"
#include "forum/CCategoryTreeCtrl.h"
#include "forum/Catalogue.h"
#include "forum/ForumTexts.h"
#include "forum/ForumTree.h"
#include "forum/PanelGeometry.h"
#include "forum/ThreadBoard.h"
#include "forum/ThreadListView.h"
#include "forum/ThreadPaging.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "res/resource.h"
#include "session/MainFrameInterface.h"
#include "session/SelectionState.h"

#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <array>

namespace {

// Fractions of the panel width for the left edge of the page-count label, handed to
// ThreadBoard::layOut.
constexpr double kPageLabelLeftSoft = 0.7;
constexpr double kPageLabelLeftOthers = 0.7181818;
// Each image list is filled by calling its path function with 1 up to this count.
constexpr int kHeadImageCount = 24;
constexpr int kLevelImageCount = 10;
constexpr QSize kHeadImageSize{32, 32};
constexpr QSize kLevelImageSize{64, 12};
constexpr char kColumnHeader[] = "ColumnID";

// clang-format off
constexpr std::array<ForumPanelSpec, 4> kPanels{{
    // forum, tree, experts, categories, board label, page label left, lines, and the board:
    // list, first, previous, current, next, last, page count, page edit, go to, hidden edit,
    // last header, alternate rows, label enabled, digits only
    {catalogue::kSoftwareForum, 1022, 1025, 1024, 1026, kPageLabelLeftSoft, true,
     {1023, 1029, 1030, 1041, 1031, 1032, 1075, 1034, 1035, 1166, kColumnHeader, true, true, true}},
    {catalogue::kHardwareForum, 1064, 1058, 1059, 1072, kPageLabelLeftOthers, false,
     {1065, 1067, 1068, 1069, 1070, 1035, 1076, 1048, 1071, 1168, kColumnHeader, true, false, false}},
    {catalogue::kGameForum, 1064, 1060, 1062, 1073, kPageLabelLeftOthers, false,
     {1065, 1066, 1068, 1069, 1070, 1035, 1077, 1048, 1071, 1167, kColumnHeader, true, false, false}},
    {catalogue::kProgrammingForum, 1064, 1061, 1063, 1074, kPageLabelLeftOthers, false,
     {1065, 1066, 1068, 1069, 1070, 1035, 1033, 1048, 1071, 1169, kColumnHeader, true, false, false}},
}};
// clang-format on

using geometry::edges;
using geometry::part;

QLabel* makeLabel(const char* text, int id, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::number(id));
    return label;
}

// Icons are appended in order, so icon n-1 comes from path(n). This is why LoadExperts subtracts 1
// from the head and level numbers in the document.
OutBarImageList imageList(QString (*path)(int), int count, QSize size) {
    OutBarImageList list;
    list.size = size;
    for (int n = 1; n <= count; ++n)
        list.images << QIcon(path(n));
    return list;
}

void setStatusText(const QString& text) {
    // With no main frame instance the status text is simply dropped.
    if (MainFrameInterface* frame = MainFrameInterface::instance())
        frame->SetStatusText(text);
}

} // namespace

const ForumPanelSpec& forumPanelSpec(int panelIndex) {
    // at() throws std::out_of_range for an index outside the four panels instead of reading past
    // the table.
    return kPanels.at(static_cast<size_t>(panelIndex));
}

CPageForum::CPageForum(const ForumPanelSpec& setup, QWidget* parent)
    : QWidget(parent)
    , m_spec(setup) {
    createLabels();
    createExpertsBar();

    m_tree = new CCategoryTreeCtrl(this);
    m_tree->setObjectName(QString::number(setup.tree));
    // treeLines decides whether root items are drawn with expand decorations.
    m_tree->setRootIsDecorated(setup.treeLines);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FillForumTree(*m_tree, setup.forum);
    connect(m_tree, &QTreeWidget::itemActivated, this, &CPageForum::onTreeActivated);

    // The column is read from the selection state each time the board asks for a page, not fixed
    // here. The second callback tells the board whether any column has been chosen yet, which
    // means a positive id.
    m_board = new ThreadBoard(
        setup.board, this,
        [this](int page) { LoadThreadList(page, selection().CurrentColumnId, m_listMode); },
        [] { return selection().CurrentColumnId > 0; });
    m_board->browser()->setObjectName(QString::number(IDC_WEB_BROWSER));
    m_board->browser()->hide();
    connect(m_board->list(), &ThreadListView::rowActivated, this, &CPageForum::onThreadActivated);
}

CPageForum::~CPageForum() = default;

void CPageForum::createLabels() {
    m_expertsLabel = makeLabel(forumtext::kOnlineExperts, m_spec.expertsLabel, this);
    m_categoriesLabel = makeLabel(forumtext::kCategories, m_spec.categoriesLabel, this);
    m_boardLabel = makeLabel(forumtext::kMessageBoard, m_spec.boardLabel, this);
}

void CPageForum::createExpertsBar() {
    m_experts = new COutBarCtrl(kExpertsBarId, kExpertsBarStyle, this);
    m_experts->setAccessibleName(QString::fromLatin1(forumtext::kOnlineExperts));
    m_experts->SetBackColor(Qt::white);
    m_experts->SetTextColor(Qt::black);
    m_experts->SetImageList(imageList(&images::headImage, kHeadImageCount, kHeadImageSize),
                            COutBarCtrl::LargeImages,
                            imageList(&images::levelImage, kLevelImageCount, kLevelImageSize));
    m_experts->SetFolderButtonHeight(0);
    m_experts->AddFolder(QString(), 0);
    m_experts->SetOwner(this);
    LoadExperts();
    m_experts->SelectFolder(0);
}

void CPageForum::LoadExperts() {
    // The sidebar and the stored rows are cleared first, so any failure below leaves both empty,
    // and OnOutBarNotify then passes on no clicks.
    m_experts->RemoveAllItems();
    m_expertRows = {};
    const std::optional<QString> list = forumServices()()->expertListOnline(m_spec.forum);
    if (!list) {
        showMessage(QString::fromLatin1(forumtext::kExpertsFailed));
        return;
    }
    ResultDocument document = readResultDocument(*list, DocumentKind::ExpertList);
    if (!document.loaded) {
        showMessage(QString::fromLatin1(kDocumentLoadFailed));
        return;
    }
    // The reader keeps the first 100 experts at most.
    m_expertRows = std::move(document.records);
    // The forum's column range decides which experts get a specialty suffix.
    const catalogue::ColumnRange range = *catalogue::ForumColumns(m_spec.forum);
    for (size_t i = 0; i < m_expertRows.size(); ++i) {
        const DocumentRecord row = m_expertRows[i];
        const int specialty = row.number(ExpertSpecialty);
        // An expert of another forum's column keeps his name, without a suffix.
        QString text = row.text(ExpertNickName);
        if (range.contains(specialty))
            text += catalogue::ExpertSuffix(specialty).value_or(QString());
        // Each item goes into folder 0 with its row index, the index OnOutBarNotify later checks
        // against m_expertRows. Head image and level are counted from 1 in the document: head 1
        // and level 3 pick images 0 and 2.
        m_experts->InsertItem(0, static_cast<int>(i), text, row.number(ExpertHeadImage) - 1,
                              row.number(ExpertLevel) - 1, 0);
    }
}

void CPageForum::LoadThreadList(int pageIndex, int columnId, ThreadListMode mode) {
    // The mode is stored before loading so that later paging callbacks keep listing the same kind
    // of list.
    m_listMode = mode;
    m_board->beginLoad();
    const std::optional<ThreadPage> page = forumServices()()->threadList(
        mode, columnId, MainFrameInterface::currentIdentity().userId, pageIndex);
    // showPage receives the optional as it is, so an unanswered call also reaches the board for
    // page pageIndex.
    m_board->showPage(page, pageIndex);
}

void CPageForum::ReloadForum() {
    LoadExperts();
    const int column = selection().CurrentColumnId;
    // A column chosen in another forum's tree is shared through the selection state, and it is not
    // loaded into this panel.
    if (ownsColumn(column))
        LoadThreadList(1, column, ThreadListMode::ByColumn);
}

bool CPageForum::OnOutBarNotify(OutBarCode code, const OutBarNotify& notify) {
    // Only clicks on an item with a stored row are passed on, so the row given to expertClicked
    // always indexes experts().
    if (code == OutBarCode::ItemClicked && notify.index >= 0 &&
        notify.index < static_cast<int>(m_expertRows.size()))
        emit expertClicked(notify.index);
    // Every change the sidebar announces is agreed to.
    return true;
}

void CPageForum::onTreeActivated() {
    // The mode returns to ByColumn even when the item is not a column, so later paging lists
    // column threads.
    m_listMode = ThreadListMode::ByColumn;
    const int column = ColumnIdOfItem(m_tree->currentItem());
    // An id of 0 means the item is not a column, and nothing else changes.
    if (column == 0)
        return;
    selection().CurrentColumnId = column;
    // The load runs to its end between these two calls, so the status text stays up for the whole
    // load.
    setStatusText(QString::fromLatin1(forumtext::kFreshingThreads));
    LoadThreadList(1, column, ThreadListMode::ByColumn);
    setStatusText(QString());
}

void CPageForum::onThreadActivated() {
    const std::optional<QStringList> cells = m_board->selectedThread();
    if (!cells)
        return;
    const QString& postId = cells->at(ThreadListView::ColumnId);
    SelectionState& state = selection();
    // CurrentPostId is what the reply dialog reads to pick the thread it answers.
    state.CurrentPostId = atoiLike(postId);
    const LoginIdentity identity = MainFrameInterface::currentIdentity();
    // In ToAward mode the first argument picks the award page for the thread. The user id and
    // password of the current identity go into the address too.
    m_board->openThread(threadPageAddress(m_listMode == ThreadListMode::ToAward,
                                          cells->at(ThreadListView::ColumnColumnId), postId,
                                          identity.userId, identity.password));
    // Only threads whose author cell equals the logged-in user name are recorded as the user's
    // own, together with their offered points.
    if (cells->at(ThreadListView::ColumnAuthor) == identity.userName) {
        state.OwnPostId = atoiLike(postId);
        state.OwnPostPoints = atoiLike(cells->at(ThreadListView::ColumnPoints));
    }
}

bool CPageForum::ownsColumn(int columnId) const {
    return catalogue::ForumColumns(m_spec.forum)->contains(columnId);
}

void CPageForum::showMessage(const QString& text) {
    platform::showAppMessage(text, platform::MessageIcon::None, this);
}

void CPageForum::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // w and b are the panel's width and height, and f, a third of the height, is where the sidebar
    // ends and the categories start. At 900 by 600, f is 200: the sidebar runs from 20 to 200 and
    // the tree from 222 down to 590.
    const int w = width();
    const int b = height();
    // A zero or negative size skips the layout entirely.
    if (w <= 0 || b <= 0)
        return;
    const int f = b / 3;
    // A text wider than its place in the table (a larger font) keeps its whole width.
    auto labelAt = [](QWidget* widget, int left, int top, int bottom, int wide) {
        wide = std::max(wide, widget->sizeHint().width());
        widget->setGeometry(edges(left, top, left + wide, bottom));
    };
    labelAt(m_expertsLabel, part(0.063, w), 3, 18, 80);
    m_experts->setGeometry(edges(5, 20, part(0.2, w), f));
    labelAt(m_categoriesLabel, part(0.07, w), f + 4, f + 22, 80);
    m_tree->setGeometry(edges(5, f + 22, part(0.2, w), b - 10));
    m_boardLabel->setGeometry(edges(part(0.55, w), 3, w, 18));
    // The board places its list, paging controls and browser itself from the full panel size.
    m_board->layOut(size(), m_spec.pageCountLeft);
}

void CPageForum::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape never close or reset the panel.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
