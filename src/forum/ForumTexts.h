#pragma once

// The messages and progress texts of the forum and search panels, each defined once.
namespace forumtext {

inline constexpr char kNoThreads[] = "No thread(s) to find!";
inline constexpr char kInvalidNumber[] = "Please enter a valid number!";
inline constexpr char kExpertsFailed[] = "Failed to get online experts list, network failure!";
inline constexpr char kFreshingThreads[] = "Freshing threads list...";

// Labels and buttons
inline constexpr char kOnlineExperts[] = "Online Experts";
inline constexpr char kCategories[] = "Categories";
inline constexpr char kMessageBoard[] = "Message Board";
inline constexpr char kFirst[] = "First";
inline constexpr char kPrevious[] = "Previous";
inline constexpr char kCurrent[] = "Current";
inline constexpr char kNext[] = "Next";
inline constexpr char kLast[] = "Last";
inline constexpr char kGoTo[] = "Go to";

} // namespace forumtext
