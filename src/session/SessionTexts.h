#pragma once

// The messages of the account calls, shared by start-up, the dialogs and the main frame.
namespace sessiontext {

inline constexpr char kServerNoResponse[] = "The server does'nt response,please try again later.";
inline constexpr char kStartupUserNameWrong[] =
    "The user name you entered is not correct,please try again!";
inline constexpr char kNetworkFailure[] =
    "Network failure or wrong password,please try again later!";

} // namespace sessiontext
