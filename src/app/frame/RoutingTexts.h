/*
 * Collects, as inline constexpr char arrays, the refusal, progress and success texts the command
 * handlers show, and the paths of the service's web pages. The texts are UTF-8, read with
 * QString::fromUtf8 by their users.
 */
#pragma once

// The refusals and confirmations of the menu and toolbar commands, each defined once.
namespace routingtext {

inline constexpr char kSelectForumForQuestions[] =
    "Please select a forum to view the questions you posted before.";
inline constexpr char kSelectForumForReplies[] =
    "Please select a forum to view the questions you replied.";
inline constexpr char kSelectForumForScored[] =
    "Please select a forum to view the threads you scored.";
inline constexpr char kSelectQuestionToScore[] =
    "Please select a question you asked to give score.";
// Progress text for the refresh command.
inline constexpr char kFreshing[] = "Freshing,wait a minute...";
inline constexpr char kSelectChatToSend[] =
    "Please select chat panel,then write you chat message to send!";

// Asking, answering and searching
inline constexpr char kSelectCategoryToAsk[] = "Please select a category then ask question!";
// Success texts of posting a question and a reply.
inline constexpr char kPostSucceeded[] = "Post thread successfully ......";
inline constexpr char kSelectQuestionToReply[] =
    "Please select a question, then click reply button!";
inline constexpr char kReplySucceeded[] = "Post reply thread successfully ......";
inline constexpr char kSelectSearchPanel[] =
    "Please select search panel,then choose a category to search!";

// Pages of the service's web site.
inline constexpr char kGetPointsPath[] = "/Kestrix/GetPoints.htm";
// Each path starts with a slash; "/" is the site root.
inline constexpr char kHomePath[] = "/";
inline constexpr char kHelpPath[] = "/Kestrix/Help.htm";
inline constexpr char kDownloadPath[] = "/Kestrix/Download.htm";
inline constexpr char kAdminPath[] = "/Lumora/Web/Admin/login.aspx";

} // namespace routingtext
