#pragma once

#include <QString>

#include <optional>

/** @short The fixed catalogue of the forum service's columns, compiled into the program.
 *
 * Every question belongs to one column, named by its ColumnID (1 to 41). The columns fall
 * into four forums of two groups each. The catalogue gives each column's texts: the caption
 * the category tree shows, the keyword list of its tool tip, and the texts derived from them.
 * Each function reports "none" (an empty optional) for an id outside its range; the caller
 * decides what to show then. Captions repeat across forums, so anything that must tell
 * columns apart works on the ColumnID.
 */
namespace catalogue {

inline constexpr int kFirstColumnId = 1;
inline constexpr int kLastColumnId = 41;
inline constexpr int kColumnCount = kLastColumnId - kFirstColumnId + 1;

/// Forum numbers, as the service's communityID takes them.
inline constexpr int kSoftwareForum = 1;
inline constexpr int kHardwareForum = 2;
inline constexpr int kGameForum = 3;
inline constexpr int kProgrammingForum = 4;
inline constexpr int kForumCount = 4;
/// Every forum has a first and a second group, numbered 1 and 2.
inline constexpr int kGroupsPerForum = 2;

/// A closed range of ColumnIDs.
struct ColumnRange {
    int first = 0;
    int last = 0;

    constexpr bool contains(int columnId) const { return columnId >= first && columnId <= last; }
    friend constexpr bool operator==(const ColumnRange&, const ColumnRange&) = default;
};

/// The forum's columns: 1 to 9, 10 to 19, 20 to 30, 31 to 41.
std::optional<ColumnRange> ForumColumns(int forum);
/// The columns of group 1 or 2 of a forum.
std::optional<ColumnRange> GroupColumns(int forum, int group);
/// "Software", "Hardware", "Game" or "Programming".
std::optional<QString> ForumWord(int forum);
/// The group's name, as the tree's group item shows it ("Operating Systems").
std::optional<QString> GroupName(int forum, int group);

/// The forum number 1 to 4 of a column.
std::optional<int> ForumOfColumn(int columnId);
/// The group number 1 or 2 of a column within its forum.
std::optional<int> GroupOfColumn(int columnId);

/// The column's caption, as the category tree shows it ("Windows").
std::optional<QString> ColumnCaption(int columnId);
/// Forum word, group and caption ("Software - Operating Systems - Windows").
std::optional<QString> ColumnPath(int columnId);
/// "Category: " followed by the path, for the post and reply dialogs.
std::optional<QString> DialogCaption(int columnId);
/// The caption in parentheses ("(Windows)"), behind an online expert's name.
std::optional<QString> ExpertSuffix(int columnId);
/// The column's entry in the search panel's category list: the caption, except for two
/// entries that read differently there (9 and 18).
std::optional<QString> SearchEntry(int columnId);
/// The example keywords of the column's tool tip, exactly as the catalogue lists them.
std::optional<QString> ColumnKeywords(int columnId);

} // namespace catalogue
