/*
 * Exercises COutBarCtrl as a widget: folders with item lists, and an owner that is asked before
 * clicks, hover, folder changes, removals, renames and drags. It also covers the drawing,
 * animation, scrolling and accessibility that follow from them. RecordingOwner logs every
 * notification and refuses the codes placed in refused, so each test can play both the agreeing
 * and the refusing owner. The OutBar fixture gives a 120 by 300 bar with images and colours;
 * ChatBar, ExpertBar, PlainBar and AnimatedBar add folders and items on top of it. Mouse positions
 * come from the bar's own Layout(), so events land on the rectangles the control itself computed.
 */
#include "controls/COutBarCtrl.h"
#include "controls/COutBarEdit.h"
#include "res/ImagePaths.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

constexpr int kBarId = 200;

// Stands in for the bar's owner: every notification is stored in calls, and the answer is false
// exactly when its code is in refused.
class RecordingOwner : public OutBarOwner {
public:
    struct Call {
        OutBarCode code;
        OutBarNotify notify;
    };

    bool OnOutBarNotify(OutBarCode code, const OutBarNotify& notify) override {
        calls.push_back({code, notify});
        return !refused.contains(code);
    }

    // Filters calls to one code while keeping their order, so tests can index the n-th
    // notification of a kind.
    std::vector<Call> of(OutBarCode code) const {
        std::vector<Call> found;
        for (const Call& call : calls) {
            if (call.code == code)
                found.push_back(call);
        }
        return found;
    }

    std::vector<Call> calls;
    std::set<OutBarCode> refused;
};

// Builds an image list by calling path with 1 through count, so images[0] comes from path(1).
OutBarImageList imageList(QString (*path)(int), int count, QSize size) {
    OutBarImageList list;
    list.size = size;
    for (int n = 1; n <= count; ++n)
        list.images << QIcon(path(n));
    return list;
}

// A bar as the panels set it up: head and level images, white on black text, shown at a
// fixed place so that the mouse can be moved over it.
class OutBar : public ::testing::Test {
protected:
    explicit OutBar(unsigned style = COutBarCtrl::kDefaultStyle)
        : bar(std::make_unique<COutBarCtrl>(kBarId, style)) {
        images::initResources();
        bar->SetImageList(
            imageList(&images::headImage, images::kHeadImageCount, images::kHeadImageSize),
            COutBarCtrl::LargeImages,
            imageList(&images::levelImage, images::kLevelImageCount, images::kLevelImageSize));
        bar->SetBackColor(Qt::white);
        bar->SetTextColor(Qt::black);
        bar->setGeometry(0, 0, 120, 300);
        bar->SetOwner(&owner);
    }

    // Waits until the window is active, then parks the cursor at (1, 1) inside the bar as a known
    // start for the mouse moves that follow.
    void show() {
        bar->show();
        bar->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(bar.get()));
        QCursor::setPos(bar->mapToGlobal(QPoint(1, 1)));
    }

    void addExperts(int folder, int count) {
        for (int i = 0; i < count; ++i)
            bar->InsertItem(folder, i, QStringLiteral("Expert %1").arg(i), i, i % 10, 0);
    }

    // Returns (-1, -1) when the layout has no rectangles for that index.
    QPoint itemCentre(int index) const {
        const OutBarLayout layout = bar->Layout();
        const OutBarItemRects* rects = layout.item(index);
        return rects ? rects->image.center() : QPoint(-1, -1);
    }

    QPoint folderCentre(int index) const { return bar->Layout().folderButton(index).center(); }

    RecordingOwner owner;
    std::unique_ptr<COutBarCtrl> bar;
};

class ChatBar : public OutBar {
protected:
    // Folder 0 gets 2 experts and folder 1 gets 12, more than the 300-pixel bar shows at once.
    // Folder 1 is opened and the setup notifications are cleared, so tests count only their own.
    ChatBar() {
        bar->SetFolderButtonHeight(25);
        bar->AddFolder(QStringLiteral("Online Experts"), 0);
        bar->AddFolder(QStringLiteral("Online Repliers"), 1);
        addExperts(0, 2);
        addExperts(1, 12);
        bar->SelectFolder(1);
        owner.calls.clear();
    }
};

class ExpertBar : public OutBar {
protected:
    // A single folder with an empty name and three experts, opened before the log is cleared.
    ExpertBar() {
        bar->AddFolder(QString(), 0);
        addExperts(0, 3);
        bar->SelectFolder(0);
        owner.calls.clear();
    }
};

TEST_F(ExpertBar, click_asks_the_owner_before_the_item_is_selected) {
    // Refusal runs first and leaves nothing selected, so GetSelItem is -1 there and 1 after the
    // accepted click.
    for (const bool accept : {false, true}) {
        owner.refused = accept ? std::set<OutBarCode>{} : std::set{OutBarCode::ItemClicked};
        owner.calls.clear();
        // Index -1 is no item, so this call must not add to the single ItemClicked expected from
        // the mouse click.
        bar->ClickItem(-1); // nothing there: nothing asked
        QTest::mouseClick(bar.get(), Qt::LeftButton, {}, itemCentre(1));
        const auto clicks = owner.of(OutBarCode::ItemClicked);
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0].notify.index, 1);
        EXPECT_EQ(clicks[0].notify.text, QStringLiteral("Expert 1"));
        EXPECT_FALSE(clicks[0].notify.isFolder);
        EXPECT_EQ(bar->GetSelItem(), accept ? 1 : -1);
    }
}

TEST_F(ExpertBar, hover_makes_items_hot_when_the_owner_agrees_until_the_mouse_leaves) {
    show();
    // The accepted move makes item 0 hot. Moving to item 1 with ItemHot refused asks again but
    // leaves no hot item at all, giving two questions with the second about index 1.
    for (const bool accept : {true, false}) {
        owner.refused = accept ? std::set<OutBarCode>{} : std::set{OutBarCode::ItemHot};
        QTest::mouseMove(bar.get(), itemCentre(accept ? 0 : 1));
        EXPECT_EQ(bar->GetHotItem(), accept ? 0 : -1);
    }
    const auto hot = owner.of(OutBarCode::ItemHot);
    ASSERT_EQ(hot.size(), 2u);
    EXPECT_EQ(hot[1].notify.index, 1);

    owner.refused.clear();
    QTest::mouseMove(bar.get(), itemCentre(2));
    ASSERT_EQ(bar->GetHotItem(), 2);
    // Moving the real cursor outside the bar makes the mouse leave it; the hot item is cleared
    // only once that leave arrives, hence the wait.
    QCursor::setPos(bar->mapToGlobal(QPoint(500, 500)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->GetHotItem() == -1; }));
}

TEST_F(ChatBar, folder_button_under_the_mouse_is_hot) {
    show();
    QTest::mouseMove(bar.get(), folderCentre(0));
    EXPECT_EQ(bar->GetHotFolder(), 0);
    EXPECT_EQ(bar->GetHotItem(), -1);
    QTest::mouseMove(bar.get(), itemCentre(0));
    EXPECT_EQ(bar->GetHotFolder(), -1);
    EXPECT_EQ(bar->GetHotItem(), 0);
}

TEST_F(ChatBar, folder_change_happens_only_when_the_owner_agrees) {
    for (const bool accept : {false, true}) {
        owner.refused = accept ? std::set<OutBarCode>{} : std::set{OutBarCode::FolderChanging};
        owner.calls.clear();
        // The press only marks the folder button as pressed; the question comes on release, and
        // exactly one is asked.
        QTest::mousePress(bar.get(), Qt::LeftButton, {}, folderCentre(0));
        EXPECT_EQ(bar->GetPressed(), (OutBarHit{OutBarHit::Folder, 0}));
        QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, folderCentre(0));
        ASSERT_EQ(owner.calls.size(), 1u);
        EXPECT_EQ(owner.calls[0].code, OutBarCode::FolderChanging);
        EXPECT_EQ(owner.calls[0].notify.index, 0);
        EXPECT_EQ(owner.calls[0].notify.text, QStringLiteral("Online Experts"));
        EXPECT_TRUE(owner.calls[0].notify.isFolder);
        // A refused change keeps folder 1 open with its 12 items; an accepted one opens folder 0
        // with its 2.
        EXPECT_EQ(bar->GetSelFolder(), accept ? 0 : 1);
        EXPECT_EQ(bar->GetItemCount(), accept ? 2 : 12);
    }
    // The open folder's button sends nothing.
    owner.calls.clear();
    // Folder 0 is open after the accepted round, so a click on its button asks nothing.
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, folderCentre(0));
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(ChatBar, removals_happen_only_when_the_owner_agrees) {
    owner.refused = {OutBarCode::ItemRemoving, OutBarCode::FolderRemoving};
    // Each item is asked about even after a refusal: 12 questions from RemoveAllItems plus 1 from
    // RemoveItem make 13. The refused folder removal asks about none of its items.
    bar->RemoveAllItems();
    bar->RemoveItem(3);
    bar->RemoveFolder(0);
    EXPECT_EQ(bar->GetItemCount(), 12);
    EXPECT_EQ(bar->GetFolderCount(), 2);
    EXPECT_EQ(owner.of(OutBarCode::ItemRemoving).size(), 13u);

    owner.refused.clear();
    owner.calls.clear();
    // Item 5 is selected; removing item 2 shifts it to index 4 and moves Expert 3 into slot 2.
    bar->ClickItem(5);
    bar->RemoveItem(2);
    EXPECT_EQ(bar->GetSelItem(), 4); // the selected item moved up with the rest
    EXPECT_EQ(bar->GetItemText(2), QStringLiteral("Expert 3"));
    bar->RemoveAllItems();
    EXPECT_EQ(bar->GetItemCount(), 0);
    // Twelve questions: one for the removed item 2, then eleven from RemoveAllItems starting at
    // index 0, so removed[1] is about Expert 0.
    const auto removed = owner.of(OutBarCode::ItemRemoving);
    ASSERT_EQ(removed.size(), 12u);
    EXPECT_EQ(removed[1].notify.index, 0);
    EXPECT_EQ(removed[1].notify.text, QStringLiteral("Expert 0"));

    // Removing the folder before the open one shifts the open folder from index 1 to 0.
    bar->RemoveFolder(0);
    EXPECT_EQ(bar->GetFolderCount(), 1);
    EXPECT_EQ(bar->GetSelFolder(), 0);
    EXPECT_EQ(bar->GetFolderText(0), QStringLiteral("Online Repliers"));
}

TEST_F(ChatBar, destruction_tells_the_owner_about_every_item_and_folder) {
    // Destroying the bar reports each folder's items and then the folder itself: 2 items and
    // folder 0, then 12 items and folder 1, 16 calls in all.
    bar.reset();
    std::vector<std::pair<OutBarCode, int>> told;
    for (const auto& call : owner.calls)
        told.emplace_back(call.code, call.notify.index);
    ASSERT_EQ(told.size(), 2u + 1u + 12u + 1u);
    EXPECT_EQ(told[0], std::pair(OutBarCode::ItemRemoving, 0));
    EXPECT_EQ(told[1], std::pair(OutBarCode::ItemRemoving, 1));
    EXPECT_EQ(told[2], std::pair(OutBarCode::FolderRemoving, 0));
    EXPECT_EQ(told.back(), std::pair(OutBarCode::FolderRemoving, 1));
}

// The owner is destroyed while the bar lives. Afterwards the removal question gets no yes, so the
// item stays.
TEST(OutBarOwnerTest, owner_that_goes_first_is_forgotten) {
    COutBarCtrl bar(kBarId, COutBarCtrl::kDefaultStyle);
    bar.AddFolder(QStringLiteral("Online Experts"), 0);
    {
        RecordingOwner owner;
        bar.SetOwner(&owner);
        bar.InsertItem(0, -1, QStringLiteral("a"), 0, 0, 0);
    }
    // With no owner every question is answered no.
    bar.RemoveItem(0);
    EXPECT_EQ(bar.GetItemCount(), 1);
}

TEST_F(ChatBar, scroll_buttons_move_one_item_and_stop_at_the_ends) {
    // With the first item at the top there is nothing above, so only the down button is laid out.
    EXPECT_TRUE(bar->Layout().upButton().isEmpty());
    const QPoint down = bar->Layout().downButton().center();
    ASSERT_FALSE(bar->Layout().downButton().isEmpty());
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, down);
    EXPECT_EQ(bar->GetFirstVisibleItem(), 1);
    ASSERT_FALSE(bar->Layout().upButton().isEmpty());

    // Clicking down until the button goes: the last item is then wholly visible.
    for (int clicks = 0; clicks < 20 && !bar->Layout().downButton().isEmpty(); ++clicks)
        QTest::mouseClick(bar.get(), Qt::LeftButton, {}, bar->Layout().downButton().center());
    // The 20-click bound ends the loops above and below should a button never vanish; 12 items
    // need far fewer clicks.
    const OutBarLayout end = bar->Layout();
    EXPECT_TRUE(end.downButton().isEmpty());
    EXPECT_EQ(end.lastFullyVisible(), 11);
    const int first = bar->GetFirstVisibleItem();
    QTest::mouseClick(bar.get(), Qt::LeftButton, {}, down); // where the button was
    EXPECT_EQ(bar->GetFirstVisibleItem(), first);

    // Scrolling back up ends at the first item, where the up button disappears.
    for (int clicks = 0; clicks < 20 && !bar->Layout().upButton().isEmpty(); ++clicks)
        QTest::mouseClick(bar.get(), Qt::LeftButton, {}, bar->Layout().upButton().center());
    EXPECT_EQ(bar->GetFirstVisibleItem(), 0);
}

TEST_F(ChatBar, held_scroll_button_repeats_until_released) {
    const QPoint down = bar->Layout().downButton().center();
    // The test expects the first visible item still to be 0 right after the press; the repeat then
    // keeps stepping while the button is held.
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, down);
    EXPECT_EQ(bar->GetPressed(), (OutBarHit{OutBarHit::DownButton, -1}));
    EXPECT_EQ(bar->GetFirstVisibleItem(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->GetFirstVisibleItem() >= 2; }));
    // Releasing anywhere stops the repeat. Waiting two repeat periods afterwards shows that no
    // further step arrives, and the pressed state is cleared.
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, QPoint(5, 100)); // off the button
    const int stopped = bar->GetFirstVisibleItem();
    QTest::qWait(2 * COutBarCtrl::kScrollRepeatMs);
    EXPECT_EQ(bar->GetFirstVisibleItem(), stopped);
    EXPECT_EQ(bar->GetPressed(), OutBarHit{});
}

TEST_F(ExpertBar, item_rename_applies_the_text_the_owner_accepts) {
    show();
    struct Case {
        QByteArray keys;
        Qt::Key close;
        bool refuse;
        QString expected;
        size_t asked;
    };
    // Cases run in order on the same item. After Ada is accepted, Escape cancels Bob without
    // asking, and the refused Cy leaves Ada in place.
    const Case cases[] = {
        {"Ada", Qt::Key_Return, false, QStringLiteral("Ada"), 1},
        {"Bob", Qt::Key_Escape, false, QStringLiteral("Ada"), 0},
        {"Cy", Qt::Key_Return, true, QStringLiteral("Ada"), 1},
    };
    for (const Case& c : cases) {
        owner.calls.clear();
        owner.refused = c.refuse ? std::set{OutBarCode::ItemRenamed} : std::set<OutBarCode>{};
        bar->StartItemRename(1);
        auto* edit = bar->findChild<COutBarEdit*>();
        ASSERT_NE(edit, nullptr);
        // The editor opens with the whole text selected, so typed keys replace it and the owner is
        // offered exactly the typed text.
        EXPECT_EQ(edit->selectedText(), bar->GetItemText(1));
        QTest::keyClicks(edit, QString::fromLatin1(c.keys));
        QTest::keyClick(edit, c.close);
        QApplication::processEvents();
        EXPECT_EQ(bar->GetItemText(1), c.expected) << c.keys.constData();
        const auto renamed = owner.of(OutBarCode::ItemRenamed);
        ASSERT_EQ(renamed.size(), c.asked) << c.keys.constData();
        if (c.asked) {
            EXPECT_EQ(renamed[0].notify.index, 1);
            EXPECT_EQ(renamed[0].notify.text, QString::fromLatin1(c.keys));
            EXPECT_FALSE(renamed[0].notify.isFolder);
        }
        // The closed editor is deleted later; flushing deferred deletes here means the next case
        // finds only its own new editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(bar->findChild<COutBarEdit*>(), nullptr);
    }
}

TEST_F(ChatBar, folder_rename_on_focus_loss_asks_with_the_folder_flag) {
    show();
    bar->StartFolderRename(0);
    auto* edit = bar->findChild<COutBarEdit*>();
    ASSERT_NE(edit, nullptr);
    // The folder editor covers the folder button, so both have the same height.
    EXPECT_EQ(edit->geometry().height(), bar->Layout().folderButton(0).height());
    QTest::keyClicks(edit, QStringLiteral("Experts"));
    bar->setFocus(); // clicking elsewhere closes the editor with its text
    QApplication::processEvents();
    const auto renamed = owner.of(OutBarCode::FolderRenamed);
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_TRUE(renamed[0].notify.isFolder);
    EXPECT_EQ(bar->GetFolderText(0), QStringLiteral("Experts"));

    // An emptied name is not offered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    owner.calls.clear();
    bar->StartFolderRename(1);
    edit = bar->findChild<COutBarEdit*>();
    ASSERT_NE(edit, nullptr);
    // Backspace clears the fully selected name; confirming an empty name asks the owner nothing
    // and keeps the old text.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(owner.of(OutBarCode::FolderRenamed).empty());
    EXPECT_EQ(bar->GetFolderText(1), QStringLiteral("Online Repliers"));
}

TEST_F(ExpertBar, drag_moves_an_item_when_the_owner_agrees) {
    struct Case {
        int source;
        bool belowLast;
        bool refuse;
        QStringList order;
    };
    const QString e0 = QStringLiteral("Expert 0"), e1 = QStringLiteral("Expert 1"),
                  e2 = QStringLiteral("Expert 2");
    // Cases build on each other. The refused move keeps e0 e1 e2, and moving item 0 onto item 2
    // gives e1 e2 e0. Then item 1 (now e2), dropped below the last item, still targets index 2 and
    // gives e1 e0 e2.
    const Case cases[] = {
        {0, false, true, {e0, e1, e2}},
        {0, false, false, {e1, e2, e0}},
        {1, true, false, {e1, e0, e2}},
    };
    for (const Case& c : cases) {
        owner.calls.clear();
        owner.refused = c.refuse ? std::set{OutBarCode::ItemMoved} : std::set<OutBarCode>{};
        // Below the last item means 20 pixels under its bottom edge, which the layout still maps
        // to target 2.
        const QPoint target =
            c.belowLast ? bar->Layout().item(2)->item.bottomLeft() + QPoint(50, 20) : itemCentre(2);
        QTest::mousePress(bar.get(), Qt::LeftButton, {}, itemCentre(c.source));
        QTest::mouseMove(bar.get(), target);
        QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, target);
        // Exactly two calls, the drag start and the move; the release that ends a drag reports no
        // click.
        ASSERT_EQ(owner.calls.size(), 2u);
        EXPECT_EQ(owner.calls[0].code, OutBarCode::DragStarting);
        EXPECT_EQ(owner.calls[1].code, OutBarCode::ItemMoved);
        EXPECT_EQ(owner.calls[1].notify.dragSource, c.source);
        EXPECT_EQ(owner.calls[1].notify.dropTarget, 2);
        QStringList order;
        for (int i = 0; i < bar->GetItemCount(); ++i)
            order << bar->GetItemText(i);
        EXPECT_EQ(order, c.order);
    }
}

class PlainBar : public OutBar {
protected:
    // Clears kStyleDragItems from the default style. The log is not cleared after setup, so the
    // final empty check also expects adding the folder and items to have told the owner nothing.
    PlainBar()
        : OutBar(COutBarCtrl::kDefaultStyle & ~COutBarCtrl::kStyleDragItems) {
        bar->AddFolder(QString(), 0);
        addExperts(0, 3);
    }
};

TEST_F(PlainBar, without_the_drag_style_leaving_the_item_only_unpresses_it) {
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, itemCentre(0));
    // Without dragging, moving off the pressed item unpresses it and moving back presses it again;
    // releasing over another item then neither clicks nor drags.
    QTest::mouseMove(bar.get(), itemCentre(2));
    EXPECT_EQ(bar->GetPressed(), OutBarHit{});
    QTest::mouseMove(bar.get(), itemCentre(0));
    EXPECT_EQ(bar->GetPressed(), (OutBarHit{OutBarHit::Item, 0}));
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, itemCentre(2));
    EXPECT_TRUE(owner.calls.empty());
}

class AnimatedBar : public OutBar {
protected:
    // Folder 0 stays empty and folder 1 holds two experts, so returning to folder 0 shows no
    // items.
    AnimatedBar()
        : OutBar(COutBarCtrl::kDefaultStyle | COutBarCtrl::kStyleAnimateFolders) {
        bar->SetFolderButtonHeight(25);
        bar->AddFolder(QStringLiteral("Online Experts"), 0);
        bar->AddFolder(QStringLiteral("Online Repliers"), 1);
        addExperts(1, 2);
    }
};

TEST_F(AnimatedBar, folder_change_slides_and_can_be_finished_at_once) {
    show();
    // The slide runs until IsAnimating turns false; FinishAnimation below ends a second one at
    // once.
    bar->SelectFolder(1);
    EXPECT_TRUE(bar->IsAnimating());
    EXPECT_EQ(bar->GetSelFolder(), 1); // the state changes at once, the picture follows
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->IsAnimating(); }));

    bar->SelectFolder(0);
    ASSERT_TRUE(bar->IsAnimating());
    bar->FinishAnimation();
    EXPECT_FALSE(bar->IsAnimating());
    EXPECT_EQ(bar->GetItemCount(), 0);
}

TEST_F(ExpertBar, draws_off_screen_at_the_device_pixel_ratio) {
    // At ratio 2.0 the 120 by 300 bar becomes a 240 by 600 pixmap, so layout points are doubled
    // before pixels are read.
    const QPixmap sharp = bar->RenderToPixmap(2.0);
    EXPECT_EQ(sharp.size(), QSize(240, 600));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    // The background colour fills the item area; the head image covers its place.
    const QImage image = sharp.toImage();
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::white));
    const QPoint head = itemCentre(0) * 2;
    EXPECT_NE(image.pixelColor(head), QColor(Qt::white));
}

TEST_F(ExpertBar, icon_animation_moves_only_the_selected_items_icon) {
    const QImage still = bar->RenderToPixmap(1.0).toImage();
    // With nothing selected the animation must leave the picture unchanged. Once item 0 is clicked
    // its picture changes, and turning the animation off with 0 brings back the still picture.
    bar->SetIconAnimation(5);
    QTest::qWait(50);
    EXPECT_EQ(bar->RenderToPixmap(1.0).toImage(), still); // nothing selected yet
    bar->ClickItem(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->RenderToPixmap(1.0).toImage() != still; }));
    bar->SetIconAnimation(0);
    EXPECT_EQ(bar->RenderToPixmap(1.0).toImage(), still);
}

TEST_F(ChatBar, icon_size_is_set_per_folder_or_for_all) {
    // The first call makes folder 1 small-icon and leaves folder 0 alone; the second, with index
    // -1, sets large icons for every folder.
    bar->SetFolderIconSize(true, 1);
    EXPECT_FALSE(bar->IsSmallIconFolder(0));
    EXPECT_TRUE(bar->IsSmallIconFolder(1));
    const QRect area = bar->Layout().itemArea();
    // Small-icon items start at (2 + 5, 5) in the item area and large-icon ones at (2, 8), the
    // same offsets the layout tests check.
    EXPECT_EQ(bar->Layout().item(0)->item.topLeft(), area.topLeft() + QPoint(2 + 5, 5));
    bar->SetFolderIconSize(false, -1);
    EXPECT_FALSE(bar->IsSmallIconFolder(1));
    EXPECT_EQ(bar->Layout().item(0)->item.topLeft(), area.topLeft() + QPoint(2, 8));
}

TEST_F(ChatBar, folder_window_fills_the_item_area_while_its_folder_is_open) {
    auto* window = new QWidget;
    // The window becomes folder 2, after the two chat folders, carrying data 7.
    EXPECT_EQ(bar->AddFolderWindow(QStringLiteral("Notes"), window, 7), 2);
    show();
    // The window stays hidden until its folder is opened and hides again when another one opens.
    // While open it matches the item area, also after a resize.
    EXPECT_FALSE(window->isVisible());
    bar->SelectFolder(2);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), bar->Layout().itemArea());
    EXPECT_EQ(bar->GetItemCount(), 0);
    EXPECT_EQ(bar->GetFolderData(2), 7);
    bar->resize(150, 400);
    EXPECT_EQ(window->geometry(), bar->Layout().itemArea());
    bar->SelectFolder(0);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ChatBar, screen_readers_see_folders_and_items) {
    bar->setAccessibleName(QStringLiteral("Chat partners"));
    // Children are the 2 folder buttons followed by the items of the open folder, here 12.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(bar.get());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Chat partners"));
    EXPECT_TRUE(face->text(QAccessible::Description)
                    .startsWith(QStringLiteral("Online Repliers: Expert 0, Expert 1")));
    ASSERT_EQ(face->childCount(), 2 + 12);

    QAccessibleInterface* experts = face->child(0);
    EXPECT_EQ(experts->role(), QAccessible::PageTab);
    EXPECT_EQ(experts->text(QAccessible::Name), QStringLiteral("Online Experts"));
    EXPECT_FALSE(experts->state().selected);
    EXPECT_TRUE(face->child(1)->state().selected);

    // Child 2 + 3 is item 3 of the open folder; child 2 + 11 is item 11, which the 300-pixel bar
    // shows only after scrolling.
    QAccessibleInterface* item = face->child(2 + 3);
    EXPECT_EQ(item->role(), QAccessible::ListItem);
    EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("Expert 3"));
    EXPECT_EQ(face->indexOfChild(item), 5);
    EXPECT_TRUE(face->child(2 + 11)->state().invisible); // scrolled out of sight

    // The press action selects the item. Pressing the folder tab opens folder 0, leaving 2 + 2
    // children and making the old item interface invalid.
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(bar->GetSelItem(), 3);
    EXPECT_TRUE(item->state().selected);
    experts->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(bar->GetSelFolder(), 0);
    EXPECT_EQ(face->childCount(), 2 + 2);
    EXPECT_FALSE(item->isValid());
}

} // namespace
