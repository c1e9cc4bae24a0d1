/*
 * Builds one panel's paged thread board on that panel and runs it. The constructor creates the
 * list, the browser stacked beneath it, six paging buttons, a page-count label and two page-number
 * edits, then wires the buttons to the slots. A load starts with beginLoad and ends with showPage,
 * which stores the total count that onLast and onGoTo later turn into a page count. The paging
 * slots ask the gate first; then the loader gets a page number. The hidden edit keeps the number
 * last set by loadNumbered or resetPageNumbers, so a rejected Go to can restore the visible edit.
 */
#include "forum/ThreadBoard.h"

#include "controls/CWebBrowser2.h"
#include "forum/ForumTexts.h"
#include "forum/PanelGeometry.h"
#include "forum/ThreadListView.h"
#include "forum/ThreadPaging.h"
#include "platform/MessageBox.h"
#include "service/ResultDocument.h"
#include "session/SessionTexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <array>

namespace {

// The page-count label keeps room for this many pages.
constexpr int kWidestPageCount = 99999;

// The text both edits start with and return to when a new list begins.
const QString kFirstPage = QStringLiteral("1");

// Buttons start disabled and stay so until showPage enables them for a loaded page; the object
// name is the control id written as a number.
QPushButton* makeButton(const char* text, int id, QWidget* panel) {
    auto* button = new QPushButton(QString::fromLatin1(text), panel);
    button->setObjectName(QString::number(id));
    button->setAccessibleName(button->text());
    button->setEnabled(false);
    return button;
}

QLineEdit* makeEdit(int id, const QString& accessibleName, QWidget* panel) {
    auto* edit = new QLineEdit(kFirstPage, panel);
    edit->setObjectName(QString::number(id));
    edit->setAccessibleName(accessibleName);
    return edit;
}

// The pattern allows an empty text too, so clearing the edit is not blocked.
QValidator* digitsOnly(QObject* parent) {
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), parent);
}

} // namespace

// The board is a child of the panel and shares its lifetime; every control is created on the
// panel, and layOut places them.
ThreadBoard::ThreadBoard(const ThreadBoardSpec& setup, QWidget* panel, PageLoader loader,
                         PagingGate gate)
    : QObject(panel)
    , m_panel(panel)
    , m_loader(std::move(loader))
    , m_gate(std::move(gate))
    , m_list(new ThreadListView(QString::fromLatin1(setup.lastHeader), setup.alternateRows, panel))
    , m_browser(new CWebBrowser2(panel))
    , m_first(makeButton(forumtext::kFirst, setup.first, panel))
    , m_previous(makeButton(forumtext::kPrevious, setup.previous, panel))
    , m_current(makeButton(forumtext::kCurrent, setup.current, panel))
    , m_next(makeButton(forumtext::kNext, setup.next, panel))
    , m_last(makeButton(forumtext::kLast, setup.last, panel))
    , m_goTo(makeButton(forumtext::kGoTo, setup.goTo, panel))
    , m_pageCount(new QLabel(panel))
    , m_pageEdit(makeEdit(setup.pageEdit, QStringLiteral("Page number"), panel))
    , m_hiddenEdit(makeEdit(setup.hiddenEdit, QStringLiteral("Last page number"), panel)) {
    // The browser shares the list's place and stays beneath it: a list shown again covers it.
    m_browser->stackUnder(m_list);
    m_list->setObjectName(QString::number(setup.list));
    m_list->setAccessibleName(QStringLiteral("Threads"));
    m_pageCount->setObjectName(QString::number(setup.pageCount));
    m_pageCount->setEnabled(setup.pageLabelEnabled);
    m_pageCount->setTextFormat(Qt::PlainText);
    m_pageCount->setAccessibleName(QStringLiteral("Page count"));
    m_pageEdit->setEnabled(false);
    m_pageEdit->setAlignment(Qt::AlignRight);
    // Only the visible edit is filtered on request; the hidden edit always takes digits only.
    if (setup.pageEditDigitsOnly)
        m_pageEdit->setValidator(digitsOnly(m_pageEdit));
    m_hiddenEdit->setValidator(digitsOnly(m_hiddenEdit));
    // Never shown: it only stores the last page number set by the buttons.
    m_hiddenEdit->hide();
    connect(m_first, &QPushButton::clicked, this, &ThreadBoard::onFirst);
    connect(m_previous, &QPushButton::clicked, this, &ThreadBoard::onPrevious);
    connect(m_next, &QPushButton::clicked, this, &ThreadBoard::onNext);
    connect(m_last, &QPushButton::clicked, this, &ThreadBoard::onLast);
    connect(m_goTo, &QPushButton::clicked, this, &ThreadBoard::onGoTo);
    connect(m_current, &QPushButton::clicked, this, &ThreadBoard::onCurrent);
    // Return in the page-number edit works like the Go to button.
    connect(m_pageEdit, &QLineEdit::returnPressed, this, &ThreadBoard::onGoTo);
}

void ThreadBoard::beginLoad() {
    if (m_list->isHidden())
        m_list->show();
}

// A missing page shows the no-response message and leaves the count, the buttons and the rows as
// they were. Otherwise, for example, page 1 of 3 disables First and Previous and enables Next and
// Last, and page 3 of 3 does the reverse.
void ThreadBoard::showPage(const std::optional<ThreadPage>& page, int pageIndex) {
    if (!page) {
        showMessage(sessiontext::kServerNoResponse);
        return;
    }
    m_totalCount = page->totalCount;
    const int pages = paging::pageCount(m_totalCount);
    m_pageCount->setText(paging::pageCountText(pages));
    m_pageEdit->setEnabled(true);
    m_pageEdit->setFocus();
    m_goTo->setEnabled(true);
    m_current->setEnabled(true);
    const paging::ButtonStates states = paging::buttonStates(pageIndex, pages);
    m_first->setEnabled(states.firstAndPrevious);
    m_previous->setEnabled(states.firstAndPrevious);
    m_next->setEnabled(states.nextAndLast);
    m_last->setEnabled(states.nextAndLast);
    // The rows are cleared before the zero-count and load checks, so either failure leaves an
    // empty list and the paging buttons enabled.
    m_list->clear();
    if (m_totalCount == 0) {
        showMessage(forumtext::kNoThreads);
        return;
    }
    const ResultDocument document = readResultDocument(page->document, DocumentKind::ThreadList);
    if (!document.loaded) {
        showMessage(kDocumentLoadFailed);
        return;
    }
    m_list->setRecords(document.records);
}

void ThreadBoard::resetPageNumbers() {
    m_pageEdit->setText(kFirstPage);
    m_hiddenEdit->setText(kFirstPage);
}

// The cells follow the list's column order, including the hidden ID and ColumnID columns.
std::optional<QStringList> ThreadBoard::selectedThread() const {
    const int row = m_list->selectedRow();
    if (row < 0)
        return std::nullopt;
    QStringList cells;
    for (int c = 0; c < ThreadListView::kColumnCount; ++c)
        cells << m_list->cell(row, c);
    return cells;
}

// The full encoding keeps the percent escapes that threadPageAddress put into the query values.
void ThreadBoard::openThread(const QUrl& address) {
    m_list->hide();
    m_browser->Navigate(address.toString(QUrl::FullyEncoded));
    m_browser->show();
}

void ThreadBoard::layOut(const QSize& panel, double pageCountLeft) {
    using geometry::edges;
    using geometry::part;
    const int w = panel.width();
    const int b = panel.height();
    // A size that is still empty, as before the panel is shown, is ignored, and the columns are
    // not yet fitted.
    if (w <= 0 || b <= 0)
        return;
    // Only the first valid size sets the column widths and the row height; later resizes only move
    // the controls.
    if (!m_fitted) {
        m_list->fitToPanel(panel);
        m_fitted = true;
    }
    // The list and the browser get the same rectangle; its bottom edge is at b-35, just above the
    // control row, which lies between b-32 and b-10.
    const QRect listRect = edges(part(0.2, w) + 5, 20, w - 5, b - 35);
    m_list->setGeometry(listRect);
    m_browser->setGeometry(listRect);
    // A text wider than its place in the table (a larger font) keeps its whole width.
    const auto place = [b](QWidget* widget, int left, int wide) {
        wide = std::max(wide, widget->sizeHint().width());
        widget->setGeometry(edges(left, b - 32, left + wide, b - 10));
    };
    // The left edges step by about 0.0909 of the width, which puts the five buttons side by side.
    const std::array<std::pair<QWidget*, double>, 5> buttons{{
        {m_first, 0.24545454},
        {m_previous, 0.33636364},
        {m_current, 0.42727273},
        {m_next, 0.51818182},
        {m_last, 0.60909091},
    }};
    for (const auto& [button, left] : buttons)
        place(button, part(left, w), 60);
    const int labelLeft = part(pageCountLeft, w);
    // The label is as wide as the text for 99999 pages (at least 80), so a growing count is not
    // clipped.
    const int labelWidth = std::max(
        80, m_pageCount->fontMetrics().horizontalAdvance(paging::pageCountText(kWidestPageCount)));
    m_pageCount->setGeometry(edges(labelLeft, b - 28, labelLeft + labelWidth, b - 8));
    // A fixed 30-pixel edit to the left of Go to.
    m_pageEdit->setGeometry(edges(part(0.83636364, w), b - 32, part(0.83636364, w) + 30, b - 10));
    place(m_goTo, part(0.88181818, w), 60);
}

void ThreadBoard::onFirst() {
    if (pagingAllowed())
        loadNumbered(1);
}

// This uses the number in the visible edit, not the last page loaded: if the user typed 7 without
// pressing Go to, Previous loads 6.
void ThreadBoard::onPrevious() {
    if (pagingAllowed())
        loadNumbered(paging::pageNumber(m_pageEdit->text()) - 1);
}

void ThreadBoard::onNext() {
    if (pagingAllowed())
        loadNumbered(paging::pageNumber(m_pageEdit->text()) + 1);
}

// The last page comes from the total count that showPage stored.
void ThreadBoard::onLast() {
    if (pagingAllowed())
        loadNumbered(paging::pageCount(m_totalCount));
}

// With 3 pages, typing 5 shows the invalid-number message and puts back the hidden edit's number.
// A valid number goes straight to the loader and leaves the hidden edit unchanged.
void ThreadBoard::onGoTo() {
    if (!pagingAllowed())
        return;
    const std::optional<int> page =
        paging::goToPage(m_pageEdit->text(), paging::pageCount(m_totalCount));
    if (!page) {
        showMessage(forumtext::kInvalidNumber);
        m_pageEdit->setText(m_hiddenEdit->text());
        return;
    }
    m_loader(*page);
}

// This brings the list back over the browser without loading anything.
void ThreadBoard::onCurrent() {
    if (m_list->isHidden())
        m_list->show();
}

// Both edits are set before loading, so a later rejected Go to falls back to this page.
void ThreadBoard::loadNumbered(int page) {
    const QString text = QString::number(page);
    m_pageEdit->setText(text);
    m_hiddenEdit->setText(text);
    m_loader(page);
}

// Without a gate, paging is always allowed.
bool ThreadBoard::pagingAllowed() const {
    return !m_gate || m_gate();
}

// The message box is parented to the panel, and the text is read as UTF-8.
void ThreadBoard::showMessage(const char* text) {
    platform::showAppMessage(QString::fromUtf8(text), platform::MessageIcon::None, m_panel);
}
