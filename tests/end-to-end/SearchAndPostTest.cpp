/*
 * Drives the search panel and the question and reply dialogs of a signed-in main frame against the
 * demo server. Searches by author, by thread number and by key word fill the search board's list.
 * Paging and opening a row then load a page whose text is read back from the embedded browser.
 * Posting registers a handler with whenModalShown before issuing the command, since the command
 * blocks in the dialog. The handler then fills the fields by object name and presses the button
 * named "1".
 */
#include "ModalDialogs.h"
#include "SignedInFrameTest.h"

#include "app/frame/CKestrixView.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CPanelTabCtrl.h"
#include "controls/CWebBrowser2.h"
#include "forum/CAddPostDlg.h"
#include "forum/CAddReplyDlg.h"
#include "forum/CCategoryTreeCtrl.h"
#include "forum/CPageForum.h"
#include "forum/CPageSech.h"
#include "forum/ContentEdit.h"
#include "forum/ThreadBoard.h"
#include "forum/ThreadListView.h"
#include "platform/MessageBox.h"
#include "res/resource.h"
#include "session/MainFrameInterface.h"
#include "session/SelectionState.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

constexpr int kPageLoadMs = 60000;

// The text of the page the browser shows, read within a bounded wait.
QString pageText(CWebBrowser2* browser) {
    QString text;
    QEventLoop loop;
    QTimer::singleShot(kPageLoadMs, &loop, &QEventLoop::quit);
    browser->view()->page()->toPlainText([&](const QString& result) {
        text = result;
        loop.quit();
    });
    loop.exec();
    return text;
}

// Collects one column's cell text from every row, top to bottom.
QStringList column(ThreadListView* list, int column) {
    QStringList cells;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        cells << list->cell(row, column);
    return cells;
}

class SearchAndPostTest : public SignedInFrameTest {
protected:
    CPanelTabCtrl* tabs() { return m_frame->view()->tabCtrl(); }
    static void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    static void open(ThreadListView* list, int row) {
        list->setCurrentItem(list->topLevelItem(row));
        emit list->rowActivated();
    }
    // Joins the recorded message box texts so that a failing assertion shows why the server call
    // was refused.
    std::string boxes() const { return m_boxes.texts().join('|').toStdString(); }
};

TEST_F(SearchAndPostTest, finds_threads_by_author_number_and_key_word_pages_and_opens_them) {
    tabs()->OnTabClicked(kPanelSearch);
    CPageSech* search = tabs()->searchPanel();
    ThreadListView* list = search->board()->list();

    // The padded author name checks that surrounding spaces still match the author "demo".
    search->authorEdit()->setText(QStringLiteral(" demo "));
    click(search->searchByAuthorButton());
    ASSERT_GT(list->topLevelItemCount(), 0) << boxes();
    // removeDuplicates returns how many entries it removed. A result equal to rows minus one means
    // every row has the same author.
    EXPECT_EQ(column(list, ThreadListView::ColumnAuthor).removeDuplicates(),
              list->topLevelItemCount() - 1);
    EXPECT_EQ(list->cell(0, ThreadListView::ColumnAuthor), QStringLiteral("demo"));

    const QString threadId = list->cell(0, ThreadListView::ColumnId);
    search->threadIdEdit()->setText(threadId);
    click(search->searchByIdButton());
    // A search by thread number must return exactly that one thread.
    ASSERT_EQ(list->topLevelItemCount(), 1) << boxes();
    EXPECT_EQ(list->cell(0, ThreadListView::ColumnId), threadId);

    // Column 1 has three pages; an empty key word lists all of it.
    search->categoryCombo()->setCurrentIndex(0);
    search->keyWordEdit()->clear();
    click(search->searchByKeyWordButton());
    ThreadBoard* board = search->board();
    EXPECT_EQ(board->pageCountLabel()->text(), QStringLiteral("Total 3 page(s)"));
    ASSERT_EQ(list->topLevelItemCount(), 15);
    const QString firstOnPage1 = list->cell(0, ThreadListView::ColumnId);
    // The combo is changed before paging to check that "next" pages through the original search.
    // All fifteen rows still come from column 1, so removeDuplicates drops 14.
    search->categoryCombo()->setCurrentIndex(30);
    click(board->nextButton());
    ASSERT_EQ(list->topLevelItemCount(), 15);
    EXPECT_NE(list->cell(0, ThreadListView::ColumnId), firstOnPage1);
    EXPECT_EQ(column(list, ThreadListView::ColumnColumnId).removeDuplicates(), 14);
    EXPECT_EQ(list->cell(0, ThreadListView::ColumnColumnId), QStringLiteral("1"));

    // The first word of the first title is used as the key word. Every result must contain it,
    // ignoring case.
    const QString word = list->cell(0, ThreadListView::ColumnTitle).section(u' ', 0, 0);
    search->categoryCombo()->setCurrentIndex(0);
    search->keyWordEdit()->setText(word);
    click(search->searchByKeyWordButton());
    ASSERT_GT(list->topLevelItemCount(), 0) << boxes();
    for (const QString& title : column(list, ThreadListView::ColumnTitle))
        EXPECT_TRUE(title.contains(word, Qt::CaseInsensitive)) << title.toStdString();
    EXPECT_TRUE(m_boxes.texts().isEmpty()) << boxes();

    CWebBrowser2* browser = board->browser();
    QSignalSpy loaded(browser, &CWebBrowser2::loadFinished);
    open(list, 0);
    // Opening from the search board sets the search post id and leaves the forum's current post
    // unset at -1.
    EXPECT_EQ(selection().SearchPostId, list->cell(0, ThreadListView::ColumnId).toInt());
    EXPECT_EQ(selection().CurrentPostId, -1);
    ASSERT_TRUE(loaded.wait(kPageLoadMs));
    EXPECT_TRUE(loaded.front().front().toBool());
    EXPECT_TRUE(pageText(browser).contains(list->cell(0, ThreadListView::ColumnTitle)));
}

TEST_F(SearchAndPostTest, asks_a_question_in_a_column_and_replies_to_it) {
    CPageForum* software = tabs()->forumPanel(kPanelSoftware);
    // Opening column 2 makes it the target of the new question. The 60 points offered below
    // require at least 60 on hand.
    openColumn(software, 2);
    const int pointsBefore = MainFrameInterface::currentIdentity().points;
    ASSERT_GE(pointsBefore, 60);

    const QString title = QStringLiteral("How do I mount a second disk?");
    whenModalShown<CAddPostDlg>([&title](CAddPostDlg& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("1036"))->setText(title);
        // The fields are found by their object names. The second field receives the 60 points
        // offered.
        dialog.findChild<QLineEdit*>(QStringLiteral("1037"))->setText(QStringLiteral("60"));
        dialog.findChild<ContentEdit*>(QStringLiteral("1038"))
            ->setPlainText(QStringLiteral("It does not show up after a reboot."));
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    // The handler is registered first, because this command shows the dialog and returns only
    // after the handler has clicked it.
    ASSERT_TRUE(m_frame->OnCommand(ID_ASK));
    EXPECT_EQ(m_boxes.texts(), QStringList{QStringLiteral("Post thread successfully ......")});
    ThreadListView* list = software->board()->list();
    ASSERT_GT(list->topLevelItemCount(), 0);
    // The new thread appears as the first row of column 2, with the signed-in user as author.
    EXPECT_EQ(list->cell(0, ThreadListView::ColumnTitle), title);
    EXPECT_EQ(list->cell(0, ThreadListView::ColumnAuthor), QStringLiteral("demo"));
    EXPECT_EQ(list->cell(0, ThreadListView::ColumnColumnId), QStringLiteral("2"));
    // Asking deducts the offered points both in the shared identity and in the status bar pane,
    // for example 100 before becomes 40.
    EXPECT_EQ(MainFrameInterface::currentIdentity().points, pointsBefore - 60);
    EXPECT_EQ(m_frame->paneText(CMainFrame::PanePoints),
              QStringLiteral("Points:%1").arg(pointsBefore - 60));

    CWebBrowser2* browser = software->board()->browser();
    QSignalSpy opened(browser, &CWebBrowser2::loadFinished);
    open(list, 0);
    ASSERT_TRUE(opened.wait(kPageLoadMs));
    // The boxes are cleared so that only the reply's confirmation is compared below.
    m_boxes.clear();
    QString question;
    QString asker;
    whenModalShown<CAddReplyDlg>([&](CAddReplyDlg& dialog) {
        // The reply dialog arrives prefilled with the question title and the asker, whose name is
        // followed by a full-width parenthesis.
        question = dialog.findChild<QLineEdit*>(QStringLiteral("1044"))->text();
        asker = dialog.findChild<QLineEdit*>(QStringLiteral("1045"))->text();
        dialog.findChild<ContentEdit*>(QStringLiteral("1046"))
            ->setPlainText(QStringLiteral("  Add it to /etc/fstab.  "));
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    // A fresh spy is created before the reply so that it records only the reload triggered by
    // posting.
    QSignalSpy reloaded(browser, &CWebBrowser2::loadFinished);
    ASSERT_TRUE(m_frame->OnCommand(ID_ANSWER));
    EXPECT_EQ(m_boxes.texts(),
              QStringList{QStringLiteral("Post reply thread successfully ......")});
    EXPECT_EQ(question, title);
    EXPECT_TRUE(asker.startsWith(QStringLiteral("demo\uFF08"))) << asker.toStdString();
    ASSERT_TRUE(reloaded.wait(kPageLoadMs));
    EXPECT_TRUE(pageText(browser).contains(QStringLiteral("Add it to /etc/fstab.")));
}

} // namespace
