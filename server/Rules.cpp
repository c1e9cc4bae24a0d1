/*
 * Holds the forum's level table and its UTC time helpers. levelForScore walks the ten thresholds
 * and keeps the highest one reached, while formatTime and nowSeconds work in system-clock seconds.
 */
#include "Rules.h"

#include <array>
#include <chrono>
#include <ctime>

namespace lumora {

namespace {

constexpr std::array<std::int64_t, 10> kLevelThresholds = {0,   50,   150,  300,  500,
                                                           800, 1200, 1700, 2300, 3000};

} // namespace

int levelForScore(std::int64_t score) {
    int level = 1;
    for (std::size_t i = 1; i < kLevelThresholds.size(); ++i) {
        // A score of 500 reaches index 4 and gives level 5. Anything below 50, including a
        // negative score, stays level 1.
        if (score >= kLevelThresholds[i]) {
            level = static_cast<int>(i) + 1;
        }
    }
    return level;
}

std::string formatTime(std::int64_t secondsSinceEpoch) {
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace lumora
