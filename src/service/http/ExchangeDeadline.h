#pragma once

#include <chrono>

/** @short The point in time by which a whole exchange must be over; every wait of the
 * exchange is cut to what is left of it. */
class ExchangeDeadline {
public:
    explicit ExchangeDeadline(int budgetMs);

    /// How long one wait may last: at most capMs, never past the deadline; 0 once it has passed.
    int waitMs(int capMs) const;
    bool passed() const;

private:
    std::chrono::steady_clock::time_point m_end;
};
