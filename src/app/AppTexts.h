/*
 * Named constant texts for start-up, the login dialog and the registration dialog, grouped by the
 * window or the situation that shows them. A few names are taken from the sessiontext namespace
 * with using-declarations, so code that reads apptext:: reaches both sets through one namespace.
 * Each text is a constexpr char array and is turned into a QString where it is shown.
 */
#pragma once

#include "session/SessionTexts.h"

// The texts that start-up, the login dialog and registration show, each defined once.
namespace apptext {

// Caption for warning message boxes.
inline constexpr char kWarningCaption[] = "Warning";

// Login dialog and its wait window
inline constexpr char kLoginDialogTitle[] = "User Register";
// The labels and button captions that CLoginDlg::buildControls places on the login dialog.
inline constexpr char kUserNameLabel[] = "Username:";
inline constexpr char kPasswordLabel[] = "Password:";
inline constexpr char kLoginButton[] = "Login";
inline constexpr char kRegisterButton[] = "Register";
inline constexpr char kCancelButton[] = "Cancel";
// Title and text of the wait window shown while the login is in progress.
inline constexpr char kWaitTitle[] = "Loginning";
inline constexpr char kWaitText[] = "Connect to the server, wait a minute.....";

// Login dialog messages
inline constexpr char kTooManyAttempts[] = "You have try three times, quit programme now!";
inline constexpr char kUserNameBlank[] = "User name can't be blank!";
inline constexpr char kUserPasswordBlank[] = "User password can't be blank!";
using sessiontext::kServerNoResponse;
// Messages that name which of the two login fields to enter again.
inline constexpr char kPasswordWrong[] = "The password is not correct,please enter again!";
inline constexpr char kUserNameWrong[] = "The user name is not correct,please enter again!";
inline constexpr char kFileOpenFailure[] = "File open failure!";

// Start-up messages
using sessiontext::kNetworkFailure;
using sessiontext::kStartupUserNameWrong;

// Registration dialog and its wait window
inline constexpr char kRegisterTitle[] = "New User Register";
inline constexpr char kRegWaitText[] = "New user registing,please wait a minute......";
// The length limits appear only in these label texts; nothing in this header enforces them.
inline constexpr char kRegUserNameLabel[] = "Username:(6-16 letters)";
inline constexpr char kRegPasswordLabel[] = "Password:(6-16 letters)";
inline constexpr char kRegConfirmLabel[] = "Confirm Password";
inline constexpr char kRegNickNameLabel[] = "Nick Name:(max 12 letters)";
inline constexpr char kRegEmailLabel[] = "E-MAIL:(Your email address)";
inline constexpr char kRegHeadImageLabel[] = "Head Image:";
inline constexpr char kRegTrueNameLabel[] = "True Name:";
inline constexpr char kRegPhoneLabel[] = "Your Telephone:";
inline constexpr char kRegGenderLabel[] = "Gender:";
inline constexpr char kRegMale[] = "Male";
inline constexpr char kRegFemale[] = "Female";
inline constexpr char kRegRecommenderLabel[] = "Recommender:(User name)";
inline constexpr char kRegAddressLabel[] = "Your Address:";
// Marks which registration fields must be filled and which may stay empty.
inline constexpr char kRegCompulsory[] = "Compulsory";
inline constexpr char kRegOptional[] = "Optional";
inline constexpr char kRegOk[] = "OK";
inline constexpr char kRegReset[] = "Reset";

// Registration messages
inline constexpr char kRegEnglishOnly[] = "English letters only!";
// Long texts are split over two lines but remain single string literals.
inline constexpr char kRegNameTaken[] =
    "The user name you supplied has already been registered. Please choose another!";
inline constexpr char kRegPasswordBlank[] = "Password can't be blank!";
inline constexpr char kRegPasswordMismatch[] = "Your password and confirmation do not match";
inline constexpr char kRegNickNameBlank[] = "Nick name can't be blank!";
inline constexpr char kRegEmailBlank[] = "Email address can't be blank!";
inline constexpr char kRegEmailInvalid[] = "Email address invalid!";
inline constexpr char kRegEmailTaken[] =
    "The email you supplied has already been registered. Please choose another.";
// Shown when the recommender's user name is unknown.
inline constexpr char kRegRecommenderUnknown[] = "Recommender is not exist!";
inline constexpr char kRegCreateFailed[] =
    "If you have registered before,don't register again! If haven't,please try again later!";
// Sent back to the login dialog after a successful registration.
inline constexpr char kRegSuccess[] = "Register successfully, please login now!";
inline constexpr char kRegFileFailed[] = "Failed to open file!";
inline constexpr char kRegUnsuccessful[] = "Register unsuccessfully, please try again later!";

} // namespace apptext
