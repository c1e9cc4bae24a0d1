/*
 * Exercises the Software forum panel of an already signed-in main frame: paging through a
 * three-page column, opening a thread into the embedded browser, and the user's personal question
 * lists. Both tests read back the board's list, page label, buttons and the process-wide selection
 * after each command. Any message box raised along the way counts as a failure.
 */
#include "SignedInFrameTest.h"

#include "app/frame/CKestrixView.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CPanelTabCtrl.h"
#include "controls/COutBarCtrl.h"
#include "controls/CWebBrowser2.h"
#include "forum/CCategoryTreeCtrl.h"
#include "forum/CPageForum.h"
#include "forum/ThreadBoard.h"
#include "forum/ThreadListView.h"
#include "platform/MessageBox.h"
#include "res/resource.h"
#include "session/SelectionState.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ForumBrowsingTest : public SignedInFrameTest {
protected:
    // Returns the forum panel for a panel index, such as kPanelSoftware, through the frame's view
    // and tab control.
    CPageForum* forum(int index) { return m_frame->view()->tabCtrl()->forumPanel(index); }
};

TEST_F(ForumBrowsingTest, browses_a_multi_page_column_and_opens_a_thread) {
    CPageForum* software = forum(kPanelSoftware);
    EXPECT_GT(software->expertsBar()->GetItemCount(), 0);
    openColumn(software, 1);
    ThreadBoard* board = software->board();
    // Column 1 holds three pages of fifteen threads each, as the label and row count show.
    EXPECT_EQ(board->pageCountLabel()->text(), QStringLiteral("Total 3 page(s)"));
    EXPECT_EQ(board->list()->topLevelItemCount(), 15);
    const QString firstOnPage1 = board->list()->cell(0, ThreadListView::ColumnId);

    QTest::mouseClick(board->nextButton(), Qt::LeftButton);
    EXPECT_EQ(board->list()->topLevelItemCount(), 15);
    // The first thread id must change after "next", which proves a new page was loaded rather than
    // the same one redrawn.
    EXPECT_NE(board->list()->cell(0, ThreadListView::ColumnId), firstOnPage1);
    QTest::mouseClick(board->lastButton(), Qt::LeftButton);
    // On the last page only backward paging stays enabled.
    EXPECT_FALSE(board->nextButton()->isEnabled());
    EXPECT_TRUE(board->previousButton()->isEnabled());
    EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join('\n').toStdString();

    ThreadListView* list = board->list();
    list->setCurrentItem(list->topLevelItem(0));
    emit list->rowActivated();
    // Activating a row stores its thread id as the current post before the page loads.
    EXPECT_EQ(selection().CurrentPostId, list->cell(0, ThreadListView::ColumnId).toInt());
    CWebBrowser2* browser = board->browser();
    // The page loads asynchronously, so a spy created after the activation still catches its
    // loadFinished. The first argument of that signal tells whether the load succeeded.
    QSignalSpy loaded(browser, &CWebBrowser2::loadFinished);
    ASSERT_TRUE(loaded.wait(60000));
    EXPECT_TRUE(loaded.front().front().toBool());
    EXPECT_TRUE(browser->address().path().endsWith(QStringLiteral("/ShowPost.aspx")));
}

TEST_F(ForumBrowsingTest, personal_lists_and_the_award_page) {
    // Lists the signed-in user's own questions, so every author cell must read "demo".
    m_frame->OnCommand(ID_MY_QUESTIONS);
    ThreadBoard* board = forum(kPanelSoftware)->board();
    ASSERT_GT(board->list()->topLevelItemCount(), 0);
    for (int row = 0; row < board->list()->topLevelItemCount(); ++row)
        EXPECT_EQ(board->list()->cell(row, ThreadListView::ColumnAuthor), QStringLiteral("demo"));

    m_frame->OnCommand(ID_AWARD_POINTS);
    ASSERT_GT(board->list()->topLevelItemCount(), 0);
    ThreadListView* list = board->list();
    list->setCurrentItem(list->topLevelItem(0));
    emit list->rowActivated();
    // An awardable question opens the end-post page rather than the normal thread page. Its id and
    // offered points go into the selection.
    EXPECT_TRUE(board->browser()->address().path().endsWith(QStringLiteral("/EndPost.aspx")));
    EXPECT_EQ(selection().OwnPostId, list->cell(0, ThreadListView::ColumnId).toInt());
    EXPECT_GE(selection().OwnPostPoints, 100);
    EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join('\n').toStdString();
}

} // namespace
