/*
 * Applies the question rules in a fixed order and returns only the first one broken; for example,
 * a question with 300 points and a blank title reports PointsOutOfRange.
 */
#include "forum/QuestionCheck.h"

namespace question {

Refusal checkQuestion(const QString& title, int points, const QString& content, int usablePoints,
                      int credit) {
    if (points < kMinPoints || points > kMaxPoints)
        return Refusal::PointsOutOfRange;
    if (title.trimmed().isEmpty())
        return Refusal::BlankTitle;
    if (content.isEmpty())
        return Refusal::BlankContent;
    if (points > usablePoints)
        return Refusal::PointsNotEnough;
    if (credit < kMinCredit)
        return Refusal::CreditTooLow;
    return Refusal::None;
}

} // namespace question
