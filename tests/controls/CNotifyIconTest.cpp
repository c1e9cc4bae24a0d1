/*
 * Checks CNotifyIcon against a RecordingNotifyShell that logs each Add, Modify and Delete call,
 * can be told to refuse, and can fake a tray restart or a click. Each test builds the icon on that
 * shell with a two-command popup menu. It then drives the icon through SetIcon, ShowBalloon, shell
 * events or OnTrayNotification. Finally it compares the logged calls, the popped-up menu or the
 * emitted command signals.
 */
#include "controls/CNotifyIcon.h"
#include "RecordingNotifyShell.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Call = RecordingNotifyShell::Call;
constexpr int kIconId = 128;

QIcon someIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    return QIcon(pixmap);
}

struct NotifyIconFixture : ::testing::Test {
    RecordingNotifyShell* shell = new RecordingNotifyShell;
    // shell is declared before icon, so it already exists when icon's constructor receives it.
    CNotifyIcon icon{kIconId, shell};
    QMenu popup;

    NotifyIconFixture() {
        // The double-click test expects the first item's object name, read as an int, to come back
        // as the command.
        popup.addAction(QStringLiteral("Save"))->setObjectName(QStringLiteral("57603"));
        popup.addSeparator();
        popup.addAction(QStringLiteral("Exit"))->setObjectName(QStringLiteral("57665"));
        icon.SetMenu(&popup);
    }
};

TEST_F(NotifyIconFixture, setting_twice_modifies_and_removing_twice_calls_shell_once) {
    EXPECT_TRUE(icon.SetIcon(someIcon()));
    EXPECT_TRUE(icon.SetIcon(someIcon(), QStringLiteral("tip")));
    // An empty QIcon removes the shown icon. The second removal still returns true but must not
    // reach the shell again, which leaves exactly Add, Modify, Delete.
    EXPECT_TRUE(icon.SetIcon(QIcon()));
    EXPECT_TRUE(icon.SetIcon(QIcon()));
    EXPECT_EQ(shell->calls, (std::vector<Call>{Call::Add, Call::Modify, Call::Delete}));
    EXPECT_FALSE(icon.isShown());
}

TEST_F(NotifyIconFixture, refused_icon_is_added_again_when_the_tray_returns) {
    // With the shell refusing, SetIcon fails and the icon counts as not shown; restart() then adds
    // it again, so Add appears twice.
    shell->answer = false;
    EXPECT_FALSE(icon.SetIcon(someIcon()));
    EXPECT_FALSE(icon.isShown());
    shell->answer = true;
    shell->restart();
    EXPECT_EQ(shell->calls, (std::vector<Call>{Call::Add, Call::Add}));
    EXPECT_TRUE(icon.isShown());
}

TEST_F(NotifyIconFixture, removed_icon_stays_away_when_the_tray_returns) {
    icon.SetIcon(someIcon());
    icon.SetIcon(QIcon());
    // Only an icon that is still meant to be shown is added again after a restart, so no third
    // call follows the Delete.
    shell->restart();
    EXPECT_EQ(shell->calls, (std::vector<Call>{Call::Add, Call::Delete}));
}

TEST_F(NotifyIconFixture, bounds_tooltip_and_balloon_texts) {
    // 300 characters exceed every limit; each text is expected to be cut to exactly its maximum,
    // while timeout and icon pass through unchanged.
    icon.SetIcon(someIcon(), QString(300, QLatin1Char('t')));
    EXPECT_EQ(shell->lastToolTip.size(), CNotifyIcon::kMaxToolTipLength);
    icon.ShowBalloon(QString(300, QLatin1Char('x')), QString(100, QLatin1Char('y')), 4000,
                     BalloonIcon::Information);
    ASSERT_EQ(shell->balloons.size(), 1u);
    EXPECT_EQ(shell->balloons[0].text.size(), CNotifyIcon::kMaxBalloonTextLength);
    EXPECT_EQ(shell->balloons[0].title.size(), CNotifyIcon::kMaxBalloonTitleLength);
    EXPECT_EQ(shell->balloons[0].timeoutMs, 4000);
    EXPECT_EQ(shell->balloons[0].icon, BalloonIcon::Information);
}

TEST_F(NotifyIconFixture, right_click_pops_up_menu_with_first_item_default) {
    shell->touch(TrayActivation::Context);
    EXPECT_EQ(shell->poppedUp, &popup);
    ASSERT_NE(popup.defaultAction(), nullptr);
    EXPECT_EQ(popup.defaultAction()->objectName(), QStringLiteral("57603"));
}

TEST_F(NotifyIconFixture, double_click_sends_first_item_command_only_for_own_icon) {
    QSignalSpy commands(&icon, &CNotifyIcon::command);
    // Neither another icon's id nor an activation other than DoubleClick may emit a command.
    icon.OnTrayNotification(kIconId + 1, TrayActivation::DoubleClick);
    icon.OnTrayNotification(kIconId, TrayActivation::Other);
    EXPECT_EQ(commands.count(), 0);
    shell->touch(TrayActivation::DoubleClick);
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toInt(), 57603);
}

} // namespace
