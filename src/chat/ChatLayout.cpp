/*
 * Computes the chat panel's control rectangles from the panel size alone. Fractions of the width
 * place the columns, a fraction of the height sets the split line between the conversation and the
 * controls below it, and fixed pixel offsets place each row relative to that line or to the bottom
 * edge. Nothing is kept between calls, so a caller can recompute the layout on every resize.
 */
#include "chat/ChatLayout.h"

namespace {

// Left edges as fractions of the width.
constexpr double kSideBarRight = 0.2;
constexpr double kWindowLabelLeft = 0.55;
constexpr double kChatWithLeft = 0.2777778;
constexpr double kComboLeft = 0.3555556;
constexpr double kHeadLeft = 0.5222222;
constexpr double kNickLabelLeft = 0.5777778;
constexpr double kCreditLabelLeft = 0.8222222;
constexpr double kSendLeft = 0.48;
constexpr double kReceiveLeft = 0.62;
/// The conversation ends at this fraction of the height.
constexpr double kConversationBottom = 0.62;

constexpr int kMargin = 5;
constexpr int kSideBarGap = 10;
constexpr int kWindowLabelTop = 3;
constexpr int kWindowLabelBottom = 18;
constexpr int kConversationTop = 20;
constexpr int kLabelTop = 10;
constexpr int kLabelBottom = 34;
constexpr int kLabelWidth = 60;
constexpr int kComboTop = 6;
constexpr int kComboBottom = 30;
constexpr int kComboWidth = 120;
constexpr int kHeadWidth = 32;
constexpr int kHeadBottom = 30;
constexpr int kMessageTop = 34;
constexpr int kMessageGap = 35;
constexpr int kButtonTop = 32;
constexpr int kButtonGap = 10;
constexpr int kButtonWidth = 70;

// A rectangle from its edges, the right and bottom edges outside it.
QRect edges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

// Products are cut toward zero.
int part(double fraction, int length) {
    return static_cast<int>(fraction * length);
}

} // namespace

ChatLayout chatLayout(QSize panel) {
    // r names the right edge and w the base of the fractions; both are the width.
    const int r = panel.width();
    const int b = panel.height();
    const int w = r;
    // g is the split line: for a height of 500 it is 310, so the labels run from 320 to 344.
    const int g = part(kConversationBottom, b);
    const int side = part(kSideBarRight, w);
    auto label = [g](int left) {
        return edges(left, g + kLabelTop, left + kLabelWidth, g + kLabelBottom);
    };
    // Buttons hang from the bottom edge: for a height of 500 they span 468 to 490.
    auto button = [b](int left) {
        return edges(left, b - kButtonTop, left + kButtonWidth, b - kButtonGap);
    };
    ChatLayout layout;
    // For a width of 900, side is 180, so the bar spans 5 to 180 and the conversation starts at
    // 185.
    layout.partnersBar = edges(kMargin, 0, side, b - kSideBarGap);
    layout.windowLabel = edges(part(kWindowLabelLeft, w), kWindowLabelTop, r, kWindowLabelBottom);
    layout.conversation = edges(side + kMargin, kConversationTop, r - kMargin, g);
    layout.chatWithLabel = label(part(kChatWithLeft, w));
    const int combo = part(kComboLeft, w);
    layout.partnerCombo = edges(combo, g + kComboTop, combo + kComboWidth, g + kComboBottom);
    const int head = part(kHeadLeft, w);
    layout.headImage = edges(head, g, head + kHeadWidth, g + kHeadBottom);
    layout.nickLabel = label(part(kNickLabelLeft, w));
    // The value columns use integer division rather than part(): for a width of 900, the nick
    // value starts at 600 and the credit value at 800.
    layout.nickValue = label(6 * w / 9);
    layout.creditLabel = label(part(kCreditLabelLeft, w));
    layout.creditValue = label(8 * w / 9);
    layout.messageEdit = edges(side + kMargin, g + kMessageTop, r - kMargin, b - kMessageGap);
    layout.sendButton = button(part(kSendLeft, w));
    layout.receiveButton = button(part(kReceiveLeft, w));
    return layout;
}
