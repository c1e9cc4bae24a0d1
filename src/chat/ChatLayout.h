#pragma once

#include <QRect>
#include <QSize>

/** @short Where the chat panel's controls go for a panel size. */
struct ChatLayout {
    QRect partnersBar;
    QRect windowLabel;
    QRect conversation;
    QRect chatWithLabel;
    QRect partnerCombo;
    QRect headImage;
    QRect nickLabel;
    QRect nickValue;
    QRect creditLabel;
    QRect creditValue;
    QRect messageEdit;
    QRect sendButton;
    QRect receiveButton;
};

/// The layout of a panel of this size: proportional columns, the conversation over the top
/// 62 percent, the partner line and the message edit beneath it.
ChatLayout chatLayout(QSize panel);
