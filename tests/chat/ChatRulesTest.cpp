/*
 * Checks the plain chat rules. These are the poll period chosen from a level, the points needed to
 * chat with experts, the sent and received header text, the newest-first partner list with its
 * name lookup, and the pixel rectangles that the chat layout derives from a window size.
 */
#include "chat/ChatRules.h"
#include "chat/ChatLayout.h"
#include "chat/ChatPartners.h"

#include <gtest/gtest.h>

namespace {

// The in-range cases fit 1,200,000 ms divided by the level, so level 4 gives 300,000. Levels below
// 1 get the level-1 period, and 11 gets the level-10 period.
TEST(ChatRules, poll_period_follows_the_level_and_survives_odd_levels) {
    const std::pair<int, int> cases[] = {
        {1, 1200000}, {4, 300000}, {10, 120000}, {0, 1200000}, {-3, 1200000}, {11, 120000},
    };
    for (const auto& [level, period] : cases)
        EXPECT_EQ(chat::pollPeriodMs(level), period) << level;
}

// The bound is inclusive: 99 points are refused and 100 are accepted.
TEST(ChatRules, experts_need_one_hundred_points) {
    EXPECT_FALSE(chat::mayChatWithExperts(99));
    EXPECT_TRUE(chat::mayChatWithExperts(100));
    EXPECT_FALSE(chat::mayChatWithExperts(0));
}

// The sent header formats its QDateTime zero-padded, so 5:06:07 becomes 05:06:07. The received
// header copies the given time string unchanged, unpadded digits and all.
TEST(ChatRules, headers_put_the_partner_in_lenticular_brackets) {
    const QDateTime time(QDate(2005, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(chat::sentHeader(QStringLiteral("bob"), QStringLiteral("Bobby"), time),
              QString::fromUtf8("TO \u3010bob(Bobby)\u3011(2005-03-04 05:06:07)"));
    EXPECT_EQ(chat::receivedHeader(QStringLiteral("eve"), QStringLiteral("Eve"),
                                   QStringLiteral("2005-1-2 3:04:05")),
              QString::fromUtf8("FROM \u3010eve(Eve)\u3011(2005-1-2 3:04:05)"));
}

// addFront prepends, so Eve, added last, sits at index 0 and the first partner moves to index 1.
TEST(ChatPartners, newest_first_and_found_by_whole_name_ignoring_case) {
    ChatPartners partners;
    partners.addFront(
        {QStringLiteral("bob_tech"), 6, QStringLiteral("Bob"), QStringLiteral("70"), 12});
    partners.addFront({QStringLiteral("Eve"), 3, QStringLiteral("E"), QStringLiteral("90"), 9});
    ASSERT_EQ(partners.size(), 2);
    EXPECT_EQ(partners.at(0).userName, QStringLiteral("Eve"));
    EXPECT_EQ(partners.find(QStringLiteral("eve")), 0);
    EXPECT_EQ(partners.find(QStringLiteral("BOB_TECH")), 1);
    // A name that only begins another partner's is somebody else.
    EXPECT_EQ(partners.find(QStringLiteral("bob")), -1);
    EXPECT_EQ(partners.find(QString()), -1);
}

// A QRect built from two points includes both corners, so for a 900 by 500 size the partner bar
// spans x 5 to 179 and y 0 to 489, ten pixels short of the height.
TEST(ChatLayout, columns_scale_with_the_width_and_rows_with_the_height) {
    const ChatLayout layout = chatLayout(QSize(900, 500));
    // The conversation ends at 62 percent of the height: 310.
    EXPECT_EQ(layout.partnersBar, QRect(QPoint(5, 0), QPoint(179, 489)));
    EXPECT_EQ(layout.windowLabel, QRect(QPoint(495, 3), QPoint(899, 17)));
    EXPECT_EQ(layout.conversation, QRect(QPoint(185, 20), QPoint(894, 309)));
    EXPECT_EQ(layout.chatWithLabel, QRect(QPoint(250, 320), QPoint(309, 343)));
    EXPECT_EQ(layout.partnerCombo, QRect(QPoint(320, 316), QPoint(439, 339)));
    EXPECT_EQ(layout.headImage, QRect(QPoint(469, 310), QPoint(500, 339)));
    EXPECT_EQ(layout.nickValue.left(), 600);
    EXPECT_EQ(layout.creditLabel.left(), 739);
    EXPECT_EQ(layout.creditValue.left(), 800);
    EXPECT_EQ(layout.messageEdit, QRect(QPoint(185, 344), QPoint(894, 464)));
    EXPECT_EQ(layout.sendButton, QRect(QPoint(432, 468), QPoint(501, 489)));
    EXPECT_EQ(layout.receiveButton, QRect(QPoint(558, 468), QPoint(627, 489)));
}

} // namespace
