/*
 * Each text is an inline constexpr array of UTF-8 bytes with one definition for the whole program,
 * turned into a QString where it is shown. Texts with %1 take a value through QString::arg, as
 * SaveThreadPage does with kSaveFailed.
 */
#pragma once

// The texts of the side services (update check, e-mail, network settings, saving and
// printing), each defined once.
namespace extrastext {

// Update check
inline constexpr char kUpdateTitle[] = "Update Information";
// CUpdateDlg appends the version straight after this prefix, so its trailing spaces are the gap
// before the number; the same holds for the next line.
inline constexpr char kCurrentVersionPrefix[] = "Your current vesion is:  ";
inline constexpr char kLatestVersionPrefix[] = "The latest vesion is  :  ";
inline constexpr char kDownloadQuestion[] = "Do you want to download the latest version?";
inline constexpr char kOk[] = "OK";
inline constexpr char kCancel[] = "Cancel";

// E-mailing a thread
inline constexpr char kEmailTitle[] = "Email to friend";
inline constexpr char kThreadTitleLabel[] = "Thread Title:";
inline constexpr char kFriendEmailLabel[] = "Friend Email:";
inline constexpr char kSubjectLabel[] = "Subject:";
inline constexpr char kYourNameLabel[] = "Your Name:";
inline constexpr char kYourEmailLabel[] = "Your Email:";
inline constexpr char kContentLabel[] = "Content:";
inline constexpr char kAttachmentsName[] = "Attachments:"; ///< the hidden list's accessible name
inline constexpr char kSend[] = "Send";
inline constexpr char kFriendAddressBlank[] = "Your friend's email address can't be blank!";
inline constexpr char kSubjectBlank[] = "The subject of email can't be blank!";
inline constexpr char kNameBlank[] = "Your name can't be blank!";
inline constexpr char kAddressBlank[] = "Your email address can't be blank!";
inline constexpr char kContentBlank[] = "The content of email can't be blank!";
// %1 marks where a value is placed with QString::arg; kSendFailure puts it on a second line after
// its line break.
inline constexpr char kServerFailure[] = "Email server failure!, Error:%1";
inline constexpr char kSendFailure[] = "Send email failure!\nResponse:%1";

// The block that follows the user's text in an e-mailed thread
inline constexpr int kSeparatorLength = 105;
inline constexpr char kBlockIntro[] = "Following is the thread message:";
inline constexpr char kQuestionIdLabel[] = "Question ID    :";
inline constexpr char kQuestionTitleLabel[] = "Question Title :";
inline constexpr char kOpenToView[] = "Please open Kestrix 2005 to view the details of the thread.";
inline constexpr char kDownloadLead[] =
    "If you have not installed Kestrix 2005, please click the link to download:";
// A path starting with a slash, not a full address.
inline constexpr char kDownloadFilePath[] = "/Kestrix/download/Kestrix.exe";

// Network settings
inline constexpr char kNetSetTitle[] = "Network Setting";
inline constexpr char kUseSystemSetting[] = "Use your IE setting";
inline constexpr char kUseProxy[] = "User the proxy server";
inline constexpr char kTypeLabel[] = "Type:";
// CNetSetDlg fills its type list with these three in this order and matches typed text against
// them without regard to case, so renaming one changes which typed names are accepted.
inline constexpr char kNoProxy[] = "No Proxy";
inline constexpr char kSocks5Proxy[] = "SOCK5 Proxy";
inline constexpr char kHttpProxy[] = "HTTP Proxy";
inline constexpr char kServerLabel[] = "Server:";
inline constexpr char kPortLabel[] = "Port:";
inline constexpr char kUserNameLabel[] = "Username:";
inline constexpr char kPasswordLabel[] = "Password:";
inline constexpr char kRegionLabel[] = "Region:";
inline constexpr char kProxyServerBlank[] = "Please fill in the server name of your proxy!";
inline constexpr char kProxyPortBlank[] = "Please fill in the server port of your proxy!";
inline constexpr char kProxyUserBlank[] = "Please fill in the user name of your proxy!";
inline constexpr char kProxyPasswordBlank[] = "Please fill in the password of your proxy!";
inline constexpr char kProxyRegionBlank[] = "Please fill in the region of your proxy! ";

// Saving, printing and previewing
inline constexpr char kNoThreadToPrint[] = "No thread to print,please select a thread to print!";
inline constexpr char kNoThreadToPreview[] =
    "No thread to preview,please select a thread to preview!";
inline constexpr char kNoThreadToSave[] = "No thread to save,please select a thread to save!";
inline constexpr char kChatBlank[] = "Failed to save message, the chat content is blank!";
// SaveThreadPage fills %1 with the browser's reason, or with kSaveNoAnswer when there is none.
inline constexpr char kSaveFailed[] = "The thread could not be saved: %1";
// Starts in lower case and ends with a full stop because SaveThreadPage places it after the colon
// of kSaveFailed.
inline constexpr char kSaveNoAnswer[] = "the page did not answer in time.";
inline constexpr char kFileCreateFailed[] = "%1 could not be created.";
/// Save dialog filters: the file type's description with its pattern.
inline constexpr char kThreadFileFilter[] = "mhtml file(*.mhtml)";
// The same form: a description, then the pattern in parentheses.
inline constexpr char kChatFileFilter[] = "rtf文件(*.rtf)";

} // namespace extrastext
