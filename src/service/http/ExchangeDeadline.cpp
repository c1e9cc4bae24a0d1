/*
 * Fixes the end once on the steady clock, so changes to the wall clock never move it. A negative
 * budget counts as 0, and such a deadline has passed at once.
 */
#include "service/http/ExchangeDeadline.h"

#include <algorithm>

ExchangeDeadline::ExchangeDeadline(int budgetMs)
    : m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(budgetMs, 0))) {}

int ExchangeDeadline::waitMs(int capMs) const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_end - std::chrono::steady_clock::now());
    if (left.count() <= 0)
        return 0;
    return static_cast<int>(std::min<long long>(left.count(), std::max(capMs, 0)));
}

bool ExchangeDeadline::passed() const {
    return std::chrono::steady_clock::now() >= m_end;
}
