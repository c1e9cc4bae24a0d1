#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace lumora {

inline constexpr int kFirstColumnId = 1;
inline constexpr int kLastColumnId = 41;
inline constexpr int kForumCount = 4;

struct ColumnInfo {
    int id;
    std::string_view caption;
    std::string_view group;
    std::string_view keywords; // comma-separated
};

/** The column, or nothing outside 1 to 41. */
const ColumnInfo* findColumn(int columnId);
/** Forum number 1 to 4 of a column; 0 outside 1 to 41. */
int forumOfColumn(int columnId);
/** "Software", "Hardware", "Game", "Programming"; empty for other numbers. */
std::string_view forumName(int forumId);
/** First and last column of a forum (1 to 4). */
std::pair<int, int> forumColumns(int forumId);

} // namespace lumora
