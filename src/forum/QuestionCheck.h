#pragma once

#include <QString>

/** @short The rules a question must meet before it is sent, checked in the order the
 *  question dialog tells the user about them. */
namespace question {

inline constexpr int kMinPoints = 40;
inline constexpr int kMaxPoints = 200;
/// Points a new question offers until the user changes them.
inline constexpr int kInitialPoints = 50;
/// The least credit that may ask.
inline constexpr int kMinCredit = 60;
inline constexpr int kMaxTitleChars = 200;
/// The longest question or reply text.
inline constexpr int kMaxContentChars = 8000;

/// The first rule a question breaks.
enum class Refusal {
    None,
    PointsOutOfRange,
    BlankTitle,
    BlankContent,
    PointsNotEnough,
    CreditTooLow,
};

/// Checks points, title (trimmed), content (as typed: blanks pass), then the asker's usable
/// points and credit.
Refusal checkQuestion(const QString& title, int points, const QString& content, int usablePoints,
                      int credit);

} // namespace question
