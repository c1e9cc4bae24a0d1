/*
 * Builds the search panel: three framed groups to find threads by id, by title keyword in a chosen
 * column, or by author, above a ThreadBoard that shows the results and opens a chosen thread in
 * its browser. Each button checks its input and calls newSearch, which runs page 1 through
 * RunSearch and resets the board's page numbers when the service answered. RunSearch stores a
 * search in m_last only when it got an answer, and the board's paging callback repeats m_last with
 * another page number. resizeEvent stacks the controls at fractions of the panel height, each
 * kLineHeight pixels high.
 */
#include "forum/CPageSech.h"

#include "controls/CWebBrowser2.h"
#include "forum/Catalogue.h"
#include "forum/ForumTexts.h"
#include "forum/PanelGeometry.h"
#include "forum/ThreadBoard.h"
#include "forum/ThreadListView.h"
#include "forum/ThreadPaging.h"
#include "platform/MessageBox.h"
#include "res/resource.h"
#include "service/ResultDocument.h"
#include "session/ForumService.h"
#include "session/MainFrameInterface.h"
#include "session/SelectionState.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

using geometry::edges;
using geometry::part;

constexpr double kPageCountLeft = 0.7;
// Every line of the search controls is this high.
constexpr int kLineHeight = 20;

// The fields follow the order listed in the forum panels' table: the search column header,
// alternate rows off, the label enabled and digits only.
constexpr ThreadBoardSpec kBoard{IDC_SECH_LIST,
                                 IDC_SECH_FIRST,
                                 IDC_SECH_PREVIOUS,
                                 IDC_SECH_CURRENT,
                                 IDC_SECH_NEXT,
                                 IDC_SECH_LAST,
                                 IDC_SECH_PAGE_COUNT,
                                 IDC_SECH_PAGE_EDIT,
                                 IDC_SECH_GO_TO,
                                 IDC_SECH_HIDDEN_PAGE,
                                 forumtext::kSearchColumnHeader,
                                 false,
                                 true,
                                 true};

QString text(const char* value) {
    return QString::fromUtf8(value);
}

// Sets the object name to the numeric id and the accessible name, then returns the same widget, so
// a control can be created and named in one expression.
template <typename Widget>
Widget* named(Widget* widget, int id, const QString& accessibleName) {
    widget->setObjectName(QString::number(id));
    widget->setAccessibleName(accessibleName);
    return widget;
}

QLabel* makeLabel(const char* caption, int id, QWidget* parent) {
    return named(new QLabel(text(caption), parent), id, text(caption));
}

QGroupBox* makeGroup(const char* title, int id, QWidget* parent) {
    return named(new QGroupBox(text(title), parent), id, text(title));
}

QPushButton* makeSearchButton(int id, const char* accessibleName, QWidget* parent) {
    return named(new QPushButton(text(forumtext::kSearch), parent), id, text(accessibleName));
}

} // namespace

CPageSech::CPageSech(QWidget* parent)
    : QWidget(parent) {
    createSearchControls();
    m_boardLabel = makeLabel(forumtext::kMessageBoard, IDC_SECH_BOARD_LABEL, this);
    // Paging repeats whatever search m_last holds, with the new page number.
    m_board = new ThreadBoard(kBoard, this, [this](int page) {
        RunSearch(page, m_last.number, m_last.text, m_last.kind);
    });
    m_board->list()->setAccessibleName(QStringLiteral("Search results"));
    m_board->browser()->setObjectName(QString::number(IDC_WEB_BROWSER));
    connect(m_board->list(), &ThreadListView::rowActivated, this, &CPageSech::onResultActivated);
}

CPageSech::~CPageSech() = default;

void CPageSech::createSearchControls() {
    // The frames first, so that they lie beneath the controls drawn on them.
    m_idGroup = makeGroup(forumtext::kSearchById, IDC_SECH_ID_GROUP, this);
    m_keyWordGroup = makeGroup(forumtext::kSearchByKeyWord, IDC_SECH_KEYWORD_GROUP, this);
    m_authorGroup = makeGroup(forumtext::kSearchByAuthor, IDC_SECH_AUTHOR_GROUP, this);

    m_threadIdLabel = makeLabel(forumtext::kThreadIdLabel, IDC_SECH_ID_LABEL, this);
    m_threadId = named(new QLineEdit(QString::number(kInitialThreadId), this), IDC_SECH_ID,
                       QStringLiteral("Thread ID"));
    m_threadId->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_threadId));
    m_threadIdLabel->setBuddy(m_threadId);
    m_byId = makeSearchButton(IDC_SECH_BY_ID, forumtext::kSearchById, this);

    m_keyWordLabel = makeLabel(forumtext::kKeyWordLabel, IDC_SECH_KEYWORD_LABEL, this);
    m_keyWord = named(new QLineEdit(this), IDC_SECH_KEYWORD, QStringLiteral("Key word"));
    m_keyWordLabel->setBuddy(m_keyWord);
    m_categoryLabel = makeLabel(forumtext::kCategoryLabel, IDC_SECH_CATEGORY_LABEL, this);
    // A list to choose from only: a typed category would name no column.
    m_category = named(new QComboBox(this), IDC_SECH_CATEGORY, QStringLiteral("Category"));
    // Combo index i stands for column kFirstColumnId + i, which chosenColumn relies on. A column
    // without a catalogue entry still gets an empty item, so the order holds.
    for (int column = catalogue::kFirstColumnId; column <= catalogue::kLastColumnId; ++column)
        m_category->addItem(catalogue::SearchEntry(column).value_or(QString()));
    m_category->setCurrentIndex(0);
    m_categoryLabel->setBuddy(m_category);
    m_byKeyWord = makeSearchButton(IDC_SECH_BY_KEYWORD, forumtext::kSearchByKeyWord, this);

    m_authorLabel = makeLabel(forumtext::kUserNameLabel, IDC_SECH_AUTHOR_LABEL, this);
    m_author = named(new QLineEdit(this), IDC_SECH_AUTHOR, QStringLiteral("Author's user name"));
    m_authorLabel->setBuddy(m_author);
    m_byAuthor = makeSearchButton(IDC_SECH_BY_AUTHOR, forumtext::kSearchByAuthor, this);

    connect(m_byId, &QPushButton::clicked, this, &CPageSech::OnSearchById);
    connect(m_byKeyWord, &QPushButton::clicked, this, &CPageSech::OnSearchByKeyWord);
    connect(m_byAuthor, &QPushButton::clicked, this, &CPageSech::OnSearchByAuthor);
}

bool CPageSech::RunSearch(int pageIndex, int number, const QString& text, SearchKind kind) {
    m_board->beginLoad();
    // One service object is made for this search and freed when the function returns.
    const std::unique_ptr<ForumService> service = forumServices()();
    std::optional<ThreadPage> page;
    switch (kind) {
    case SearchKind::ById:
        // An id search takes no page number: the thread id alone selects the result.
        page = service->searchById(number);
        break;
    case SearchKind::ByKeyWord:
        // For keyword and author searches, number is the column or the author search forum, and
        // pageIndex selects the page.
        page = service->searchByTitle(number, text, pageIndex);
        break;
    case SearchKind::ByAuthor:
        page = service->searchByAuthor(number, text, pageIndex);
        break;
    }
    // An unanswered search leaves the results on screen, so paging goes on with their search.
    if (page)
        m_last = Search{kind, number, text};
    m_board->showPage(page, pageIndex);
    // The return value tells newSearch whether the service answered.
    return page.has_value();
}

void CPageSech::newSearch(int number, const QString& text, SearchKind kind) {
    // Paging buttons count on from the page-number edit, which must not keep an old page.
    if (RunSearch(1, number, text, kind))
        m_board->resetPageNumbers();
}

void CPageSech::SearchThread() {
    // Repeats the last search text as a keyword search in the column now chosen in the box,
    // starting at page 1.
    newSearch(chosenColumn(), m_last.text, SearchKind::ByKeyWord);
}

void CPageSech::OnSearchById() {
    const QString typed = m_threadId->text();
    const int threadId = atoiLike(typed);
    // Ids below 1 are refused; the validator already keeps anything but digits out of the box.
    if (threadId < 1) {
        showMessage(forumtext::kInvalidNumber);
        m_threadId->selectAll();
        m_threadId->setFocus();
        return;
    }
    // The typed text is kept as the search text, so m_last holds it once the id search is stored.
    newSearch(threadId, typed, SearchKind::ById);
}

void CPageSech::OnSearchByKeyWord() {
    newSearch(chosenColumn(), m_keyWord->text(), SearchKind::ByKeyWord);
}

void CPageSech::OnSearchByAuthor() {
    const QString author = m_author->text().trimmed();
    if (author.isEmpty()) {
        showMessage(forumtext::kAuthorBlank);
        return;
    }
    // An author search passes kAuthorSearchForum where the other searches pass a column, and sends
    // the trimmed name.
    newSearch(ForumService::kAuthorSearchForum, author, SearchKind::ByAuthor);
}

void CPageSech::onResultActivated() {
    const std::optional<QStringList> cells = m_board->selectedThread();
    if (!cells)
        return;
    const QString& postId = cells->at(ThreadListView::ColumnId);
    // SearchPostId is kept apart from CurrentPostId, so opening a found thread does not change
    // which thread the reply dialog answers.
    selection().SearchPostId = atoiLike(postId);
    const LoginIdentity identity = MainFrameInterface::currentIdentity();
    // Found threads always open on their own page, never on the award page.
    m_board->openThread(threadPageAddress(false, cells->at(ThreadListView::ColumnColumnId), postId,
                                          identity.userId, identity.password));
}

int CPageSech::chosenColumn() const {
    // The third entry, index 2, gives kFirstColumnId + 2.
    return catalogue::kFirstColumnId + m_category->currentIndex();
}

void CPageSech::showMessage(const char* message) {
    platform::showAppMessage(text(message), platform::MessageIcon::None, this);
}

void CPageSech::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    // column is the right edge of the search groups, at a fifth of the width, and inner keeps the
    // controls 10 pixels inside it.
    const int column = part(0.2, w);
    const int inner = column - 10;
    // at turns a fraction of the height into a y position. Each group starts 15 pixels below where
    // the previous one ends.
    const auto at = [h](double fraction) { return part(fraction, h); };
    const auto line = [](QWidget* widget, int left, int top, int right) {
        widget->setGeometry(edges(left, top, right, top + kLineHeight));
    };
    m_idGroup->setGeometry(edges(5, 5, column, at(0.27)));
    line(m_threadIdLabel, 15, at(0.06), 85);
    line(m_threadId, 15, at(0.11), inner);
    line(m_byId, 65, at(0.185), inner);
    m_keyWordGroup->setGeometry(edges(5, at(0.27) + 15, column, at(0.66)));
    line(m_keyWordLabel, 15, at(0.349), inner);
    line(m_keyWord, 15, at(0.3975), inner);
    line(m_categoryLabel, 15, at(0.453), 85);
    line(m_category, 15, at(0.495), inner);
    line(m_byKeyWord, 65, at(0.575), inner);
    m_authorGroup->setGeometry(edges(5, at(0.66) + 15, column, h - 15));
    // The author lines use integer fractions of the height: at 500 pixels high they start at 375
    // and 400.
    line(m_authorLabel, 15, 15 * h / 20, 85);
    line(m_author, 15, 16 * h / 20, inner);
    line(m_byAuthor, 65, at(0.88), inner);
    // The board label and the board are placed the same way as in the forum panels.
    m_boardLabel->setGeometry(edges(part(0.55, w), 3, w, 18));
    m_board->layOut(size(), kPageCountLeft);
}

void CPageSech::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape never close or reset the panel.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
