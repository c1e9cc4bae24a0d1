/*
 * Message, progress and label texts of the forum and search panels and of the question and reply
 * dialogs, as UTF-8 char arrays that callers convert to QString themselves, as PostDialogLayout
 * does with QString::fromUtf8. Changing a text here changes it everywhere it is shown; the names
 * carry no other meaning, and a text is matched by its constant, not by its wording.
 */
#pragma once

// The messages, progress texts and labels of the forum and search panels and of the question
// and reply dialogs, each defined once.
namespace forumtext {

// General messages shown by the panels when a search or list fetch yields nothing, when input is
// not a number, or when the network fails.
inline constexpr char kNoThreads[] = "No thread(s) to find!";
inline constexpr char kInvalidNumber[] = "Please enter a valid number!";
inline constexpr char kExpertsFailed[] = "Failed to get online experts list, network failure!";
inline constexpr char kFreshingThreads[] = "Freshing threads list...";

// Labels and buttons
inline constexpr char kOnlineExperts[] = "Online Experts";
inline constexpr char kCategories[] = "Categories";
inline constexpr char kMessageBoard[] = "Message Board";
// Captions for the page navigation controls, kept in one block so their wording stays consistent.
inline constexpr char kFirst[] = "First";
inline constexpr char kPrevious[] = "Previous";
inline constexpr char kCurrent[] = "Current";
inline constexpr char kNext[] = "Next";
inline constexpr char kLast[] = "Last";
inline constexpr char kGoTo[] = "Go to";

// Search panel
inline constexpr char kAuthorBlank[] = "The author can't be blank!";
inline constexpr char kSearchById[] = "Search by ID";
inline constexpr char kThreadIdLabel[] = "Thread ID:";
inline constexpr char kSearch[] = "Search";
inline constexpr char kSearchByKeyWord[] = "Search by Key Word";
inline constexpr char kKeyWordLabel[] = "Key Word:";
inline constexpr char kCategoryLabel[] = "Category:";
inline constexpr char kSearchByAuthor[] = "Search by Author";
inline constexpr char kUserNameLabel[] = "User Name:";
// A header text in the search panel's category list, kept exactly as written.
inline constexpr char kSearchColumnHeader[] = "iColumnID";

// Question dialog
inline constexpr char kPostDialogTitle[] = "Post thread";
inline constexpr char kTitleLabel[] = "Title:";
inline constexpr char kPointsLabel[] = "Points:";
// The range shown beside the points field; it must agree with the numbers in kPointsOutOfRange, as
// both describe the same limits.
inline constexpr char kPointsRange[] = "(40 - 200)";
inline constexpr char kContentLabel[] = "Content:";
inline constexpr char kPointsOutOfRange[] = "Question points must be between 40 to 200 !";
inline constexpr char kTitleBlank[] = "The title of your question can not be blank!";
inline constexpr char kContentBlank[] = "The content of your question can not be blank!";
inline constexpr char kPointsNotEnough[] =
    "Your usable points is not enough,please click 'Want points' to get more usable points!";
inline constexpr char kCreditTooLow[] = "Your credit is too low to post question thread!";
inline constexpr char kPostFailed[] = "Post thread failure!";

// Reply dialog
inline constexpr char kReplyDialogTitle[] = "Reply Thread";
inline constexpr char kQuestionLabel[] = "Question:";
inline constexpr char kAskerLabel[] = "Asker:";
inline constexpr char kReplyLabel[] = "Reply:";
inline constexpr char kReplyBlank[] = "The content of your reply can not be blank!";
inline constexpr char kReplyFailed[] = "Post reply thread failure!";

// Buttons of both dialogs
inline constexpr char kSend[] = "Send";
// kSend and kCancel label the two buttons postdialog::addButtons creates for both dialogs.
inline constexpr char kCancel[] = "Cancel";

} // namespace forumtext
