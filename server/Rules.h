#pragma once

#include <cstdint>
#include <string>

namespace lumora {

// The forum's rules of points, credit and levels (server/README.md explains them).
inline constexpr int kMinQuestionPoints = 40;
inline constexpr int kMaxQuestionPoints = 200;
inline constexpr int kMinCreditToAsk = 60;
inline constexpr int kNewUserPoints = 200;
inline constexpr int kNewUserCredit = 60;
inline constexpr int kOrdinaryRole = 4;
inline constexpr int kReplyRewardPoints = 1;
inline constexpr int kReplyScore = 1;
inline constexpr int kEndingCreditBonus = 1;
inline constexpr int kMaxCredit = 100;
inline constexpr std::int64_t kOnlineExpirySeconds = 30 * 60;
// Seeded residents and experts stay online until they sign off.
inline constexpr std::int64_t kResidentOnlineUntil = 253402300799; // 9999-12-31 23:59:59

inline constexpr int kMinFace = 1;
inline constexpr int kMaxFace = 24;
inline constexpr std::size_t kMaxUserNameChars = 16;
inline constexpr std::size_t kMaxPasswordChars = 64;
inline constexpr std::size_t kMaxNickNameChars = 16;
inline constexpr std::size_t kMaxEmailChars = 100;
inline constexpr std::size_t kMaxTrueNameChars = 20;
inline constexpr std::size_t kMaxAddressChars = 200;
inline constexpr std::size_t kMaxPhoneChars = 50;
inline constexpr std::size_t kMaxMachineIdChars = 64;
inline constexpr std::size_t kMaxIpAddressChars = 45;
inline constexpr std::size_t kMaxTitleChars = 200;
inline constexpr std::size_t kMaxContentChars = 8000;
inline constexpr std::size_t kMaxMessageChars = 2000;
inline constexpr int kMaxPageSize = 100;

// Records per document, matching what the client reads.
inline constexpr int kMaxExpertsListed = 100;
inline constexpr int kMaxContactsListed = 20;
inline constexpr int kMaxMessagesPerPoll = 10;
inline constexpr int kMaxRepliesShown = 1000;

/** Level 1 to 10 from a score: the thresholds grow so the top levels take real work. */
int levelForScore(std::int64_t score);

/** Time as the server writes it: "YYYY-MM-DD HH:MM:SS" (UTC). */
std::string formatTime(std::int64_t secondsSinceEpoch);

std::int64_t nowSeconds();

} // namespace lumora
