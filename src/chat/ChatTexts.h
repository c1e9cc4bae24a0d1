/*
 * Holds the user-visible texts of the chat panel and the information dialogs as UTF-8 constants;
 * being inline constexpr, each has a single definition across every file that includes this
 * header.
 */
#pragma once

// The messages, labels and captions of the chat panel and the information dialogs, each
// defined once. The experts sidebar's name and failure come from forum/ForumTexts.h.
namespace chattext {

// Failure texts shown in message boxes when a service call or a check fails.
inline constexpr char kRepliersFailed[] = "Failed to get online repliers list, network failure!";
// Its 100 matches chat::kExpertChatMinPoints; changing that rule means changing this text too.
inline constexpr char kExpertsRefused[] = "The points of your question does not exceed 100, you "
                                          "are not allowed to chat with experts!";
inline constexpr char kGetMessageFailed[] = "Failed to get message, network failure!";
inline constexpr char kNoReceiver[] = "Failed to send message, no receiver!";
inline constexpr char kBlankMessage[] = "Message content can't be blank!";
inline constexpr char kSendFailed[] = "Failed to send message, network failure!";
// Shown by the user information dialog when the score list cannot be fetched.
inline constexpr char kScoresFailed[] = "Failed to get your message, network failure!";

// Chat panel
inline constexpr char kOnlineRepliers[] = "Online Repliers";
// Captions ending in a colon lose it in accessible names through accessibleNameOf, so "Credit:" is
// read as "Credit".
inline constexpr char kMessageWindow[] = "Message Window";
inline constexpr char kChatWith[] = "Chat with:";
inline constexpr char kNickNameShort[] = "NickName:";
inline constexpr char kCredit[] = "Credit:";
inline constexpr char kSend[] = "Send";
inline constexpr char kReceive[] = "Receive";
inline constexpr char kMessageToSend[] = "Message to send";
inline constexpr char kPartners[] = "Chat partners";

// Information dialogs
inline constexpr char kExpertInfoTitle[] = "Expert Information";
inline constexpr char kUserInfoTitle[] = "User Information";
inline constexpr char kUserName[] = "Username:";
inline constexpr char kNickName[] = "Nick Name:";
inline constexpr char kHeadImage[] = "Head Image:";
inline constexpr char kSpecialty[] = "specialty:";
inline constexpr char kLevel[] = "Level:";
inline constexpr char kPoints[] = "Points:";
inline constexpr char kAsk[] = "Ask:";
inline constexpr char kReply[] = "Reply:";
inline constexpr char kForumColumn[] = "Forum";
inline constexpr char kScoreColumn[] = "Score";
// Having no colon, this gives the same accessible name as kLevel, "Level".
inline constexpr char kLevelColumn[] = "Level";
inline constexpr char kOk[] = "OK";
inline constexpr char kExpertNote[] =
    "Note: If the points of your question thread exceed 100, please click the thread first then "
    "select 'Chat Panel' to communicate with the online expert. If not you can also chat with "
    "repliers.";

} // namespace chattext
