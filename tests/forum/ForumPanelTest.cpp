/*
 * Drives forum panels against a fake forum service installed through setForumServices, a fake main
 * frame signed in as kAlice, and a recorder of message boxes. Each load makes one logged service
 * call such as List(1,12,7,2), whose fields the tests match against the mode, the column, the
 * identity and the page; takeCalls drains that log. The fake answers list calls with listFallback
 * and expert calls with experts, and an empty optional in either makes the call fail. The
 * selection state is shared by all panels, reset for each test and read across panels.
 */
#include "FakeForumService.h"
#include "FakeMainFrame.h"

#include "controls/COutBarCtrl.h"
#include "controls/CWebBrowser2.h"
#include "forum/CCategoryTreeCtrl.h"
#include "forum/CPageForum.h"
#include "forum/ThreadBoard.h"
#include "forum/ThreadListView.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "session/SelectionState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A thread list document of n threads by the author, ids from first.
QString threads(int n, const QString& author = QStringLiteral("bob"), int first = 100) {
    // Each thread gets id first+i, the title "Title <id>", points 40+i, two replies and column 3,
    // so the first thread of a page always has 40 points.
    QString xml = QStringLiteral("<NewDataSet>");
    for (int i = 0; i < n; ++i) {
        xml +=
            QStringLiteral("<ForumPosts><ID>%1</ID><Title>Title %1</Title><UserName>%2</UserName>"
                           "<Points>%3</Points><Replies>2</Replies><PostTime>2005-1-1</PostTime>"
                           "<ColumnID>3</ColumnID></ForumPosts>")
                .arg(first + i)
                .arg(author)
                .arg(40 + i);
    }
    return xml + QStringLiteral("</NewDataSet>");
}

// The password holds '&', a blank and '#', which the post address must percent-encode. The id 7
// shows up in every List call and as USRID.
const LoginIdentity kAlice{7, QStringLiteral("alice"), QStringLiteral("p&w #1"), {}, 0, 0, 3, 5};

class ForumPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { images::initResources(); }

    // The selection is shared by every panel, so it is reset before each test; -1 is the column id
    // it starts with.
    void SetUp() override {
        selection() = SelectionState{};
        setForumServices(m_forum.factory());
    }
    // Clears the installed services so that no later code reaches this fixture's fake after it is
    // destroyed.
    void TearDown() override { setForumServices({}); }

    // Panels are sized to 1000 by 600 and shown because the row height and childAt checks depend
    // on real geometry.
    std::unique_ptr<CPageForum> makePanel(int index) {
        auto panel = std::make_unique<CPageForum>(forumPanelSpec(index), nullptr);
        panel->resize(1000, 600);
        panel->show();
        return panel;
    }

    // Returns and clears the call log, so each check sees only the calls made since the last take.
    QStringList takeCalls() {
        QStringList calls = m_forum.calls;
        m_forum.calls.clear();
        return calls;
    }

    FakeForum m_forum;
    FakeMainFrame m_frame{kAlice};
    platform::MessageBoxRecorder m_boxes;
};

TEST_F(ForumPanelTest, page_count_buttons_and_rows_follow_the_total) {
    struct Case {
        int total;
        int rows;
        const char* label;
        bool nextAndLast;
        QStringList messages;
    };
    // A page holds 15 rows. 15 threads make 1 page; 16 make 2 pages and enable Next and Last; 0
    // make 0 pages and raise a message box.
    const Case cases[] = {
        {15, 15, "Total 1 page(s)", false, {}},
        {16, 15, "Total 2 page(s)", true, {}},
        {0, 0, "Total 0 page(s)", false, {QStringLiteral("No thread(s) to find!")}},
    };
    for (const Case& c : cases) {
        auto panel = makePanel(0);
        m_boxes.clear();
        // The fake returns this page for any list call.
        m_forum.listFallback = ThreadPage{threads(c.rows), c.total};
        panel->LoadThreadList(1, 3, ThreadListMode::ByColumn);
        ThreadBoard* board = panel->board();
        EXPECT_EQ(board->pageCountLabel()->text(), QString::fromLatin1(c.label)) << c.total;
        EXPECT_EQ(board->nextButton()->isEnabled(), c.nextAndLast) << c.total;
        EXPECT_EQ(board->lastButton()->isEnabled(), c.nextAndLast) << c.total;
        // On page 1 First stays disabled, while Go To and Current are enabled in every case.
        EXPECT_FALSE(board->firstButton()->isEnabled());
        EXPECT_TRUE(board->goToButton()->isEnabled());
        EXPECT_TRUE(board->currentButton()->isEnabled());
        EXPECT_EQ(board->list()->topLevelItemCount(), c.rows);
        EXPECT_EQ(m_boxes.texts(), c.messages) << c.total;
    }
}

TEST_F(ForumPanelTest, rows_fill_by_position_and_alternate_colours) {
    auto panel = makePanel(1);
    m_forum.listFallback = ThreadPage{threads(3), 3};
    panel->LoadThreadList(2, 12, ThreadListMode::ByColumn);
    // Loading page 2 of column 12 in ByColumn mode logs the fields 1, 12, the identity's 7 and 2.
    EXPECT_EQ(takeCalls().last(), QStringLiteral("List(1,12,7,2)"));
    ThreadListView* list = panel->board()->list();
    // Row 1 holds the second thread, id 101. The id columns are hidden but still carry their data.
    EXPECT_EQ(list->cell(1, ThreadListView::ColumnId), QStringLiteral("101"));
    EXPECT_EQ(list->cell(1, ThreadListView::ColumnTitle), QStringLiteral("Title 101"));
    EXPECT_EQ(list->cell(1, ThreadListView::ColumnColumnId), QStringLiteral("3"));
    EXPECT_TRUE(list->isColumnHidden(ThreadListView::ColumnId));
    EXPECT_TRUE(list->isColumnHidden(ThreadListView::ColumnColumnId));
    EXPECT_EQ(list->headerItem()->text(ThreadListView::ColumnColumnId), QStringLiteral("ColumnID"));
    // Odd rows get the light grey background and even rows do not.
    EXPECT_EQ(list->topLevelItem(1)->background(1).color(), QColor(245, 245, 245));
    EXPECT_NE(list->topLevelItem(0)->background(1).color(), QColor(245, 245, 245));
    // Each row gets the height left after 80 pixels, divided by 15: (600 - 80) / 15 = 34.
    EXPECT_EQ(list->rowHeight(), (600 - 80) / 15);
    // First is enabled because this is page 2.
    EXPECT_TRUE(panel->board()->firstButton()->isEnabled());
}

TEST_F(ForumPanelTest, failed_list_call_keeps_the_page_on_screen) {
    auto panel = makePanel(0);
    m_forum.listFallback = ThreadPage{threads(2), 2};
    panel->LoadThreadList(1, 3, ThreadListMode::ByColumn);
    // With no fallback set, the fake fails the list call.
    m_forum.listFallback = std::nullopt;
    panel->LoadThreadList(2, 3, ThreadListMode::ByColumn);
    EXPECT_EQ(m_boxes.texts(),
              QStringList{QStringLiteral("The server does'nt response,please try again later.")});
    // The rows and the page count from the earlier load stay on screen.
    EXPECT_EQ(panel->board()->list()->topLevelItemCount(), 2);
    EXPECT_EQ(panel->board()->pageCountLabel()->text(), QStringLiteral("Total 1 page(s)"));
}

TEST_F(ForumPanelTest, tree_double_click_loads_a_column_but_not_a_group) {
    auto panel = makePanel(0);
    takeCalls();
    CCategoryTreeCtrl* tree = panel->tree();
    QTreeWidgetItem* group = tree->topLevelItem(0);
    tree->setCurrentItem(group);
    // Activating a group makes no call, shows no status and leaves the column id at its reset
    // value of -1.
    emit tree->itemActivated(group, 0);
    EXPECT_TRUE(takeCalls().isEmpty());
    EXPECT_TRUE(m_frame.statusTexts.isEmpty());
    EXPECT_EQ(selection().CurrentColumnId, -1);

    // In this panel, the second child of the first group is column 2.
    QTreeWidgetItem* column = group->child(1);
    tree->setCurrentItem(column);
    emit tree->itemActivated(column, 0);
    EXPECT_EQ(selection().CurrentColumnId, 2);
    EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("List(1,2,7,1)")});
    // The status text is set during the load and then cleared with an empty string.
    EXPECT_EQ(m_frame.statusTexts, QStringList({QStringLiteral("Freshing threads list..."), {}}));
}

TEST_F(ForumPanelTest, go_to_refuses_bad_numbers_and_restores_the_last_page) {
    auto panel = makePanel(0);
    selection().CurrentColumnId = 3;
    // 40 threads at 15 per page round up to 3 pages.
    m_forum.listFallback = ThreadPage{threads(15), 40}; // three pages
    panel->LoadThreadList(1, 3, ThreadListMode::ByColumn);
    ThreadBoard* board = panel->board();
    QTest::mouseClick(board->nextButton(), Qt::LeftButton);
    EXPECT_EQ(board->hiddenPageEdit()->text(), QStringLiteral("2"));
    takeCalls();
    // Zero, empty, past-the-last-page and non-numeric input each raise the same message, restore
    // the edit to the current page 2 and make no call.
    for (const char* typed : {"0", "", "4", "x"}) {
        m_boxes.clear();
        board->pageEdit()->setText(QString::fromLatin1(typed));
        QTest::mouseClick(board->goToButton(), Qt::LeftButton);
        EXPECT_EQ(m_boxes.texts(), QStringList{QStringLiteral("Please enter a valid number!")})
            << typed;
        EXPECT_EQ(board->pageEdit()->text(), QStringLiteral("2")) << typed;
    }
    EXPECT_TRUE(takeCalls().isEmpty());
    QTest::mouseClick(board->lastButton(), Qt::LeftButton);
    // Last loads page 3 and records that page in the hidden edit.
    EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("List(1,3,7,3)")});
    EXPECT_EQ(board->hiddenPageEdit()->text(), QStringLiteral("3"));
    board->pageEdit()->setText(QStringLiteral("1"));
    QTest::mouseClick(board->goToButton(), Qt::LeftButton);
    EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("List(1,3,7,1)")});
    // Going to page 1 makes the call but leaves the hidden edit at 3.
    EXPECT_EQ(board->hiddenPageEdit()->text(), QStringLiteral("3"));
}

TEST_F(ForumPanelTest, paging_waits_for_a_column_and_shares_it_across_panels) {
    auto software = makePanel(0);
    auto game = makePanel(2);
    m_forum.listFallback = ThreadPage{threads(15), 30};
    // The load uses MyQuestions mode and chooses no column.
    game->LoadThreadList(1, 1, ThreadListMode::MyQuestions);
    takeCalls();
    QTest::mouseClick(game->board()->nextButton(), Qt::LeftButton);
    EXPECT_TRUE(takeCalls().isEmpty()); // no column chosen yet

    selection().CurrentColumnId = 4; // chosen in the Software tree
    QTest::mouseClick(game->board()->nextButton(), Qt::LeftButton);
    // The call takes 2 from the MyQuestions load, column 4 from the shared selection, and page 2.
    EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("List(2,4,7,2)")});
}

TEST_F(ForumPanelTest, opening_threads_records_own_posts_and_picks_the_page) {
    auto panel = makePanel(0);
    // The thread's author differs from the signed-in name, so the thread is not recorded as the
    // user's own post.
    m_forum.listFallback = ThreadPage{threads(1, QStringLiteral("bob"), 200), 1};
    panel->LoadThreadList(1, 1, ThreadListMode::ByColumn);
    ThreadListView* list = panel->board()->list();
    list->setCurrentItem(list->topLevelItem(0));
    emit list->rowActivated();
    EXPECT_EQ(selection().CurrentPostId, 200);
    // OwnPostId and OwnPostPoints keep their reset values of -1 and 0.
    EXPECT_EQ(selection().OwnPostId, -1);
    EXPECT_EQ(selection().OwnPostPoints, 0);
    EXPECT_TRUE(list->isHidden());
    EXPECT_TRUE(panel->board()->browser()->isVisible());
    // FullyEncoded keeps the percent-encoding of the password in the query.
    const QString show = panel->board()->browser()->address().toString(QUrl::FullyEncoded);
    EXPECT_TRUE(show.endsWith(QStringLiteral(
        "/Lumora/Web/ShowPost.aspx?ForumID=3&PostID=200&USRID=7&USRPSW=p%26w%20%231")))
        << show.toStdString();

    // This time the author matches the signed-in name, and ToAward mode opens EndPost instead of
    // ShowPost.
    m_forum.listFallback = ThreadPage{threads(1, QStringLiteral("alice"), 300), 1};
    panel->LoadThreadList(1, 1, ThreadListMode::ToAward);
    EXPECT_FALSE(list->isHidden());
    list->setCurrentItem(list->topLevelItem(0));
    emit list->rowActivated();
    EXPECT_EQ(selection().OwnPostId, 300);
    // The own post's points come from the thread row: 40 for the first thread.
    EXPECT_EQ(selection().OwnPostPoints, 40);
    EXPECT_TRUE(panel->board()->browser()->address().toString().contains(
        QStringLiteral("/Lumora/Web/EndPost.aspx?ForumID=3&PostID=300&")));

    QTest::mouseClick(panel->board()->currentButton(), Qt::LeftButton);
    EXPECT_FALSE(list->isHidden());
    // The list comes back in front of the browser, which stays open beneath it.
    QWidget* shown = panel->childAt(list->geometry().center());
    EXPECT_TRUE(shown == list || list->isAncestorOf(shown));
}

// Two experts. The first has Specialty 1, and its text gets the suffix "(Windows)", the same as
// ExpertSuffix(1); the second is shown by nickname only.
TEST_F(ForumPanelTest, experts_fill_the_sidebar_and_failures_are_told) {
    m_forum.experts = QStringLiteral(
        "<NewDataSet><User><ID>9</ID><UserName>eve</UserName><NickName>Eve</NickName><X/>"
        "<Face>3</Face><Credit>90</Credit><Level>2</Level><Specialty>1</Specialty></User>"
        "<User><ID>8</ID><UserName>max</UserName><NickName>Max</NickName><X/>"
        "<Face>1</Face><Credit>70</Credit><Level>1</Level><Specialty>35</Specialty></User></"
        "NewDataSet>");
    // Building the panel loads the experts without an explicit LoadExperts call.
    auto panel = makePanel(0);
    COutBarCtrl* bar = panel->expertsBar();
    ASSERT_EQ(bar->GetItemCount(), 2);
    EXPECT_EQ(bar->GetItemText(0), QStringLiteral("Eve(Windows)"));
    EXPECT_EQ(bar->GetItemText(1), QStringLiteral("Max"));
    // The experts list keeps the user name in its second text column.
    EXPECT_EQ(panel->experts()[0].text(1), QStringLiteral("eve"));

    m_forum.experts = std::nullopt;
    // A failed reload empties the bar and reports the network failure once.
    panel->LoadExperts();
    EXPECT_EQ(bar->GetItemCount(), 0);
    EXPECT_EQ(m_boxes.texts(),
              QStringList{QStringLiteral("Failed to get online experts list, network failure!")});
}

} // namespace
