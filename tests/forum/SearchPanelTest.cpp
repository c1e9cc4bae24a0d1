/*
 * Drives the thread search panel, which searches by thread id, by keyword within the chosen
 * category, and by author, pages through the results, and opens one result in the embedded
 * browser. SetUp installs the fake forum service, then builds a 1100 by 600 panel and shows it.
 * Each test sets the fake's search answer, clicks buttons, and reads the recorded calls through
 * takeCalls, which hands them over and empties the list. In every case here a combo index maps to
 * the column one higher, and paging reuses a search's parameters until another search is answered.
 */
#include "FakeForumService.h"
#include "FakeMainFrame.h"

#include "controls/CWebBrowser2.h"
#include "forum/CPageSech.h"
#include "forum/ThreadBoard.h"
#include "forum/ThreadListView.h"
#include "platform/MessageBox.h"
#include "session/SelectionState.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A thread list document of n threads of column 12, ids from 100.
QString threads(int n) {
    // Every row has column 12, so opening any result addresses ForumID 12.
    QString xml = QStringLiteral("<NewDataSet>");
    for (int i = 0; i < n; ++i) {
        xml +=
            QStringLiteral("<ForumPosts><ID>%1</ID><Title>Disk %1</Title><UserName>bob</UserName>"
                           "<Points>50</Points><Replies>1</Replies><PostTime>2005-1-1</PostTime>"
                           "<ColumnID>12</ColumnID></ForumPosts>")
                .arg(100 + i);
    }
    return xml + QStringLiteral("</NewDataSet>");
}

// Id 7 and password pw reappear as USRID and USRPSW in the address a result opens.
const LoginIdentity kAlice{7, QStringLiteral("alice"), QStringLiteral("pw"), {}, 80, 100, 3, 5};

class SearchPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh selection keeps the ids that opening a result sets in one test from reaching the
        // next.
        selection() = SelectionState{};
        setForumServices(m_forum.factory());
        // The panel is made only after the fake is installed, and it is sized to 1100 by 600 so
        // the geometry checks hold.
        m_panel = std::make_unique<CPageSech>();
        m_panel->resize(1100, 600);
        m_panel->show();
    }
    void TearDown() override {
        // The panel goes before the factory is cleared, so it never outlives the services it was
        // built with.
        m_panel.reset();
        setForumServices({});
    }

    QStringList takeCalls() {
        QStringList calls = m_forum.calls;
        m_forum.calls.clear();
        return calls;
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void searchKeyWord(int comboIndex, const QString& keyWord) {
        m_panel->categoryCombo()->setCurrentIndex(comboIndex);
        m_panel->keyWordEdit()->setText(keyWord);
        click(m_panel->searchByKeyWordButton());
    }
    // Whether the list is what shows at its own centre (not the browser).
    bool listOnTop() {
        // The list and the browser share one rectangle, so the widget found at the list's centre
        // tells which of the two lies on top.
        ThreadListView* list = m_panel->board()->list();
        QWidget* shown = m_panel->childAt(list->geometry().center());
        return shown && (shown == list || list->isAncestorOf(shown));
    }

    FakeForum m_forum;
    FakeMainFrame m_frame{kAlice};
    platform::MessageBoxRecorder m_boxes;
    std::unique_ptr<CPageSech> m_panel;
};

TEST_F(SearchPanelTest, starts_with_thread_6_every_column_and_the_browser_beneath_the_list) {
    EXPECT_EQ(m_panel->threadIdEdit()->text(), QStringLiteral("6"));
    QComboBox* combo = m_panel->categoryCombo();
    // There are 41 categories with the first selected. Some labels keep a leading space or
    // non-Latin text and are compared as they are.
    ASSERT_EQ(combo->count(), 41);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Windows"));
    EXPECT_EQ(combo->itemText(8), QStringLiteral(" Others"));
    EXPECT_EQ(combo->itemText(17), QStringLiteral("MP3/PDA/\u624B\u673A"));
    EXPECT_EQ(combo->itemText(40), QStringLiteral("Graphics Design"));

    ThreadBoard* board = m_panel->board();
    EXPECT_EQ(board->list()->headerItem()->text(ThreadListView::ColumnColumnId),
              QStringLiteral("iColumnID"));
    EXPECT_TRUE(board->browser()->isVisible());
    EXPECT_TRUE(listOnTop());
    const QList<QWidget*> paging{
        board->firstButton(), board->previousButton(), board->currentButton(), board->nextButton(),
        board->lastButton(),  board->goToButton(),     board->pageEdit()};
    // No search has run, so every paging control starts disabled and the page count is empty.
    for (QWidget* control : paging)
        EXPECT_FALSE(control->isEnabled()) << control->accessibleName().toStdString();
    EXPECT_TRUE(board->pageCountLabel()->text().isEmpty());

    // The resize table: a 1100 by 600 panel.
    EXPECT_EQ(board->list()->geometry(), QRect(225, 20, 870, 545));
    EXPECT_EQ(board->browser()->geometry(), QRect(225, 20, 870, 545));
    EXPECT_EQ(m_panel->authorEdit()->geometry(), QRect(15, 480, 195, 20));
    EXPECT_EQ(m_panel->searchByAuthorButton()->geometry(), QRect(65, 528, 145, 20));
    // The page-count label is at least as wide as the table says, more for a larger font.
    const QRect pageCount = board->pageCountLabel()->geometry();
    EXPECT_EQ(pageCount.topLeft(), QPoint(770, 572));
    EXPECT_EQ(pageCount.height(), 20);
    EXPECT_GE(pageCount.width(), 80);

    for (QWidget* control : m_panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
}

TEST_F(SearchPanelTest, each_kind_of_search_sends_its_own_parameters) {
    struct Case {
        const char* threadId; // nullptr: the box as it is
        int comboIndex;
        const char* keyWord;
        const char* author;
        // A pointer to the panel accessor that returns the button to click.
        QPushButton* (CPageSech::*button)() const;
        QStringList calls;
        QStringList messages;
    };
    const QString invalid = QStringLiteral("Please enter a valid number!");
    m_forum.search = ThreadPage{threads(1), 1};
    // Thread id searches send the box text and refuse 0 or empty with one message. Keyword
    // searches send the column and the keyword untrimmed, so " disk " stays padded. Author
    // searches trim the name, refuse blanks, and still send the combo's column, 1 for index 0. The
    // last argument is the page, which is 1 for a new search.
    const Case cases[] = {
        {nullptr, 0, "", "", &CPageSech::searchByIdButton, {QStringLiteral("ById(6)")}, {}},
        {"0", 0, "", "", &CPageSech::searchByIdButton, {}, {invalid}},
        {"", 0, "", "", &CPageSech::searchByIdButton, {}, {invalid}},
        {"6",
         11,
         "",
         "",
         &CPageSech::searchByKeyWordButton,
         {QStringLiteral("ByTitle(12,,1)")},
         {}},
        {"6",
         2,
         " disk ",
         "",
         &CPageSech::searchByKeyWordButton,
         {QStringLiteral("ByTitle(3, disk ,1)")},
         {}},
        {"6",
         0,
         "",
         "  bob  ",
         &CPageSech::searchByAuthorButton,
         {QStringLiteral("ByAuthor(1,bob,1)")},
         {}},
        {"6",
         0,
         "",
         "   ",
         &CPageSech::searchByAuthorButton,
         {},
         {QStringLiteral("The author can't be blank!")}},
    };
    for (const Case& c : cases) {
        if (c.threadId)
            m_panel->threadIdEdit()->setText(QString::fromLatin1(c.threadId));
        m_panel->categoryCombo()->setCurrentIndex(c.comboIndex);
        m_panel->keyWordEdit()->setText(QString::fromLatin1(c.keyWord));
        m_panel->authorEdit()->setText(QString::fromLatin1(c.author));
        m_boxes.clear();
        click((m_panel.get()->*c.button)());
        EXPECT_EQ(takeCalls(), c.calls) << c.calls.join(' ').toStdString();
        EXPECT_EQ(m_boxes.texts(), c.messages);
    }
    // A refused number is selected whole for typing over.
    m_panel->threadIdEdit()->setText(QStringLiteral("0"));
    click(m_panel->searchByIdButton());
    EXPECT_EQ(m_panel->threadIdEdit()->selectedText(), QStringLiteral("0"));
    EXPECT_EQ(m_panel->focusWidget(), m_panel->threadIdEdit());
}

TEST_F(SearchPanelTest, paging_repeats_the_last_search_whatever_the_combo_shows_now) {
    // The second value, 40, is what the board reports as three pages.
    m_forum.search = ThreadPage{threads(15), 40}; // three pages
    searchKeyWord(11, QStringLiteral("disk"));
    ThreadBoard* board = m_panel->board();
    EXPECT_EQ(board->pageCountLabel()->text(), QStringLiteral("Total 3 page(s)"));
    EXPECT_EQ(board->list()->topLevelItemCount(), 15);
    // These are changed after the search to show that paging ignores them.
    m_panel->categoryCombo()->setCurrentIndex(4);
    m_panel->keyWordEdit()->setText(QStringLiteral("other"));
    takeCalls();

    click(board->nextButton());
    EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("ByTitle(12,disk,2)")});
    EXPECT_EQ(board->hiddenPageEdit()->text(), QStringLiteral("2"));
    board->pageEdit()->setText(QStringLiteral("3"));
    click(board->goToButton());
    EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("ByTitle(12,disk,3)")});
    // Page 4 lies past the three pages, so it is refused with a message, no call is made, and the
    // page box shows 2 again.
    board->pageEdit()->setText(QStringLiteral("4"));
    click(board->goToButton());
    EXPECT_TRUE(takeCalls().isEmpty());
    EXPECT_EQ(m_boxes.texts(), QStringList{QStringLiteral("Please enter a valid number!")});
    EXPECT_EQ(board->pageEdit()->text(), QStringLiteral("2"));
    click(board->firstButton());
    click(board->lastButton());
    // First and last fetch pages 1 and 3 of the same keyword search.
    EXPECT_EQ(takeCalls(), QStringList({QStringLiteral("ByTitle(12,disk,1)"),
                                        QStringLiteral("ByTitle(12,disk,3)")}));

    // A new search starts again from page 1.
    m_panel->authorEdit()->setText(QStringLiteral("bob"));
    click(m_panel->searchByAuthorButton());
    // A new author search resets both page boxes to 1, and Next then asks for page 2 of the author
    // search.
    EXPECT_EQ(board->pageEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(board->hiddenPageEdit()->text(), QStringLiteral("1"));
    click(board->nextButton());
    EXPECT_EQ(takeCalls(), QStringList({QStringLiteral("ByAuthor(1,bob,1)"),
                                        QStringLiteral("ByAuthor(1,bob,2)")}));
}

TEST_F(SearchPanelTest, an_unanswered_search_keeps_the_results_and_their_paging) {
    m_forum.search = ThreadPage{threads(15), 40};
    searchKeyWord(11, QStringLiteral("disk"));
    // An empty optional stands for a server that does not answer.
    m_forum.search = std::nullopt;
    m_panel->authorEdit()->setText(QStringLiteral("bob"));
    click(m_panel->searchByAuthorButton());
    EXPECT_EQ(m_boxes.texts(),
              QStringList{QStringLiteral("The server does'nt response,please try again later.")});
    ThreadBoard* board = m_panel->board();
    // The earlier 15 rows and the page count stay in place.
    EXPECT_EQ(board->list()->topLevelItemCount(), 15);
    EXPECT_EQ(board->pageCountLabel()->text(), QStringLiteral("Total 3 page(s)"));

    m_forum.search = ThreadPage{threads(15), 40};
    takeCalls();
    click(board->nextButton());
    // Paging still repeats the keyword search, so the unanswered author search never replaced it.
    EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("ByTitle(12,disk,2)")});
}

TEST_F(SearchPanelTest, opening_a_result_records_it_as_the_search_thread_only) {
    m_forum.search = ThreadPage{threads(3), 3};
    searchKeyWord(11, QString());
    ThreadBoard* board = m_panel->board();
    ThreadListView* list = board->list();
    list->setCurrentItem(list->topLevelItem(1));
    // Activating row 1 opens thread 101, the second id counted from 100.
    emit list->rowActivated();
    // Only the search thread id is set; the other two keep the -1 they hold after the reset.
    EXPECT_EQ(selection().SearchPostId, 101);
    EXPECT_EQ(selection().CurrentPostId, -1);
    EXPECT_EQ(selection().OwnPostId, -1);
    EXPECT_TRUE(list->isHidden());
    EXPECT_TRUE(board->browser()->isVisible());
    // The address carries the row's column as ForumID, its id as PostID, and the login's id and
    // password.
    const QString address = board->browser()->address().toString(QUrl::FullyEncoded);
    EXPECT_TRUE(
        address.endsWith(QStringLiteral("/Lumora/Web/ShowPost.aspx?ForumID=12&PostID=101&USRID=7"
                                        "&USRPSW=pw")))
        << address.toStdString();

    // The current-page button brings the list back above the browser.
    click(board->currentButton());
    EXPECT_FALSE(list->isHidden());
    EXPECT_TRUE(listOnTop());
}

TEST_F(SearchPanelTest, search_thread_takes_the_last_text_into_the_category_chosen_now) {
    // With nothing typed yet, the title search goes to column 1 with empty text on page 1.
    m_panel->SearchThread();
    EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("ByTitle(1,,1)")});
    m_panel->authorEdit()->setText(QStringLiteral(" bob "));
    click(m_panel->searchByAuthorButton());
    m_panel->categoryCombo()->setCurrentIndex(4);
    takeCalls();
    m_panel->SearchThread();
    // The last search text, bob trimmed by the author search, is sent as a title search in column
    // 5, taken from combo index 4.
    EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("ByTitle(5,bob,1)")});
}

} // namespace
