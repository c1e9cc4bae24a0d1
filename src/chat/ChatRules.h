#pragma once

#include <QDateTime>
#include <QString>

/** @short The arithmetic and texts of chatting, without widgets. */
namespace chat {

/// Waiting messages are fetched every kPollBaseMs divided by the user's level.
inline constexpr int kPollBaseMs = 1200000;
inline constexpr int kMinLevel = 1;
inline constexpr int kMaxLevel = 10;
/// A question needs this many points before its asker may chat with experts.
inline constexpr int kExpertChatMinPoints = 100;

/// Fields of a contact list row (the online experts and repliers of a thread).
enum PartnerField {
    PartnerUserId = 0,
    PartnerUserName = 1,
    PartnerNickName = 2,
    PartnerHeadImage = 3,
    PartnerCredit = 4,
    PartnerLevel = 5,
};

/// Fields of a waiting message.
enum MessageField {
    MessageSenderId = 0,
    MessageText = 1,
    MessageSenderName = 2,
    MessageSenderNick = 3,
    MessageSenderHeadImage = 4,
    MessageSenderCredit = 5,
    MessageTime = 6,
};

/// The poll period of a level; levels outside 1 to 10 are taken as the nearest of them.
int pollPeriodMs(int level);

/// Whether the asker of a question with these points may chat with its experts.
bool mayChatWithExperts(int ownPostPoints);

/// The header line of a sent message: TO, the partner and the local time.
QString sentHeader(const QString& userName, const QString& nickName, const QDateTime& localTime);
/// The header line of a received message: FROM, the sender and the service's time text.
QString receivedHeader(const QString& userName, const QString& nickName, const QString& time);

/// What follows a header and a body in the conversation: an empty line.
inline constexpr char kEntryEnd[] = "\r\n\r\n";

} // namespace chat

/** @short One message of the conversation: the red header line and the black text, each shown
 *  followed by an empty line (chat::kEntryEnd), neither holding that ending. */
struct ChatEntry {
    QString header;
    QString body;
};
