/*
 * Checks the catalogue's lookup functions, which turn a column id from 1 to 41 into texts and
 * place it in one of four forums of two groups each. Each lookup returns an optional that is empty
 * for any id or index outside its range; the tests read it through has_value or its bool
 * conversion. A table of sample columns pins the captions, paths, search entries and keyword lists
 * verbatim, and the derived dialog caption and expert suffix are checked against them. The
 * remaining tests walk the whole id range and the forum and group boundaries.
 */
#include "forum/Catalogue.h"

#include <gtest/gtest.h>

#include <climits>

using namespace catalogue;

namespace {

// Expected texts of one column. The search entry is UTF-16 because one entry holds characters
// outside Latin-1, while the other strings are read as Latin-1.
struct ColumnTexts {
    int id;
    const char* caption;
    const char* path;
    const char16_t* searchEntry;
    const char* keywords;
};

// A few columns of each forum, with the repeated captions, the two spellings of
// "Role-playing", the irregular keyword lists and both search-list exceptions.
const ColumnTexts kColumnTexts[] = {
    {1, "Windows", "Software - Operating Systems - Windows", u"Windows",
     "Windows 95,Windows 98,Windows Me,Windows 2000/NT,Windows XP,Windows 2003"},
    {2, "Linux/Unix", "Software - Operating Systems - Linux/Unix", u"Linux/Unix",
     "Linux,Unix,Other operating system"},
    {9, "Others", "Software - Application software - Others", u" Others", "Other software"},
    {10, "CPU/Mainboard", "Hardware - PC Hardware - CPU/Mainboard", u"CPU/Mainboard",
     "CPU,Motherboard,Memory,BIOS"},
    {15, "Others", "Hardware - PC Hardware - Others", u"Others",
     "Computer case,Mouse,Keyboard,Powersupply,Fan,Fan grill,Computer peripherals"},
    {18, "MP3/PDA/Mobile", "Hardware - Non PC Hardware - MP3/PDA/Mobile", u"MP3/PDA/\u624B\u673A",
     "MP3,PDA,Mobile phone,MD,Recording pen"},
    {19, "Others", "Hardware - Non PC Hardware - Others", u"Others",
     "Copy machines,Fax machines,Paper shredders,Video projector"},
    {20, "Role-playing Game", "Game - Single Game - Role-playing Game", u"Role-playing Game",
     "Diablo 2,Final fantasy,Neverwinter nights,The Ark of Napishtim,Baldur's Gate"},
    {26, "Role-Playing Game", "Game - Multiple Game - Role-Playing Game", u"Role-Playing Game",
     "World of warcraft,EverQuest,Prince of Persia,Hearts & Souls"},
    {28, "Online Shooting", "Game - Multiple Game - Online Shooting", u"Online Shooting",
     "Counter-Strike,Doom,Half-Life,Battle Grounds,GunZ The Duel,Iron Storm ,Call of "
     "Duty,Quake"},
    {30, "Others", "Game - Multiple Game - Others", u"Others",
     "Online Poker Game,Online Chess Game,Arcade, Classic, Puzzle"},
    {31, "C/C++/VC++", "Programming - Language & Database - C/C++/VC++", u"C/C++/VC++",
     "C,C++,VC,MFC,VC++,VC++.NET,C++ Builder,Visual C++,Visual C++.NET"},
    {33, "VB/VB.NET", "Programming - Language & Database - VB/VB.NET", u"VB/VB.NET",
     "BASIC,VB,VB,Visual B,VB.NET,Visual B.NET"},
    {41, "Graphics Design", "Programming - Web & Graphic Design - Graphics Design",
     u"Graphics Design",
     "Photoshop,Flash,CorelDRAW,Illustrator,Freehand,FireWorks,3DMax,Maya,AutoCAD,PhotoImpact,"
     "ImageReady"},
};

// The derived texts follow the table. For id 9 the dialog caption is "Category: " plus the path,
// the suffix is "(Others)", and the search entry keeps its leading blank.
TEST(Catalogue, gives_each_columns_texts) {
    for (const ColumnTexts& row : kColumnTexts) {
        // Tags any failure with the row's id, since several rows share the caption "Others".
        SCOPED_TRACE(row.id);
        const QString caption = QString::fromLatin1(row.caption);
        const QString path = QString::fromLatin1(row.path);
        EXPECT_EQ(ColumnCaption(row.id), caption);
        EXPECT_EQ(ColumnPath(row.id), path);
        EXPECT_EQ(DialogCaption(row.id), QStringLiteral("Category: ") + path);
        EXPECT_EQ(ExpertSuffix(row.id), QStringLiteral("(") + caption + QStringLiteral(")"));
        EXPECT_EQ(SearchEntry(row.id), QString::fromUtf16(row.searchEntry));
        // Keywords are compared character for character, so the repeated "VB", the blank before
        // the comma after "Iron Storm" and the blanks after the commas in row 30 must all stay.
        EXPECT_EQ(ColumnKeywords(row.id), QString::fromLatin1(row.keywords));
    }
}

// Ids 20 and 26 differ only in the case of "Playing", and the suffix must keep that case.
TEST(Catalogue, derived_texts_keep_the_exact_spelling) {
    EXPECT_EQ(DialogCaption(30), QStringLiteral("Category: Game - Multiple Game - Others"));
    EXPECT_EQ(DialogCaption(1), QStringLiteral("Category: Software - Operating Systems - Windows"));
    EXPECT_EQ(ExpertSuffix(26), QStringLiteral("(Role-Playing Game)"));
    EXPECT_EQ(ExpertSuffix(20), QStringLiteral("(Role-playing Game)"));
    EXPECT_EQ(ExpertSuffix(1), QStringLiteral("(Windows)"));
}

TEST(Catalogue, search_entries_equal_captions_except_9_and_18) {
    // Walks every id in the catalogue's own range; each must have a non-empty caption and a
    // non-empty keyword list.
    for (int id = kFirstColumnId; id <= kLastColumnId; ++id) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(ColumnCaption(id).has_value());
        EXPECT_FALSE(ColumnCaption(id)->isEmpty());
        // value_or turns a missing list into an empty string, so a gap is reported by the isEmpty
        // check instead of by reading an empty optional.
        EXPECT_FALSE(ColumnKeywords(id).value_or(QString()).isEmpty());
        // Only ids 9 and 18 may have a search entry that differs from the caption.
        if (id == 9 || id == 18)
            EXPECT_NE(SearchEntry(id), ColumnCaption(id));
        else
            EXPECT_EQ(SearchEntry(id), ColumnCaption(id));
    }
    EXPECT_EQ(SearchEntry(9), QStringLiteral(" Others"));
    // The two characters for "mobile phone".
    EXPECT_EQ(SearchEntry(18), QString::fromUtf16(u"MP3/PDA/\u624B\u673A"));
}

TEST(Catalogue, has_no_texts_outside_1_to_41) {
    // Ids just outside 1 to 41, plus the two int extremes. Every lookup, GroupOfColumn included,
    // must give an empty optional.
    for (int id : {INT_MIN, -1, 0, 42, INT_MAX}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(ColumnCaption(id));
        EXPECT_FALSE(ColumnPath(id));
        EXPECT_FALSE(DialogCaption(id));
        EXPECT_FALSE(ExpertSuffix(id));
        EXPECT_FALSE(SearchEntry(id));
        EXPECT_FALSE(ColumnKeywords(id));
        EXPECT_FALSE(GroupOfColumn(id));
    }
}

TEST(Catalogue, forum_of_column_follows_the_ranges) {
    // Both ends of each forum's range are tested, along with the ids just outside: 1 to 9 is forum
    // 1, 10 to 19 forum 2, 20 to 30 forum 3 and 31 to 41 forum 4.
    const struct {
        int columnId;
        std::optional<int> forum;
    } cases[] = {{INT_MIN, std::nullopt},
                 {-1, std::nullopt},
                 {0, std::nullopt},
                 {1, 1},
                 {9, 1},
                 {10, 2},
                 {19, 2},
                 {20, 3},
                 {30, 3},
                 {31, 4},
                 {41, 4},
                 {42, std::nullopt},
                 {INT_MAX, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columnId);
        EXPECT_EQ(ForumOfColumn(c.columnId), c.forum);
    }
}

TEST(Catalogue, names_forums_and_groups) {
    // For each forum, the two group ranges split its column range with no gap. For example, forum
    // 2 covers 10 to 19 as 10 to 15 and 16 to 19.
    const struct {
        int forum;
        const char* word;
        ColumnRange columns;
        const char* firstGroup;
        ColumnRange firstColumns;
        const char* secondGroup;
        ColumnRange secondColumns;
    } cases[] = {
        {1, "Software", {1, 9}, "Operating Systems", {1, 2}, "Application software", {3, 9}},
        {2, "Hardware", {10, 19}, "PC Hardware", {10, 15}, "Non PC Hardware", {16, 19}},
        {3, "Game", {20, 30}, "Single Game", {20, 25}, "Multiple Game", {26, 30}},
        {4,
         "Programming",
         {31, 41},
         "Language & Database",
         {31, 39},
         "Web & Graphic Design",
         {40, 41}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.forum);
        EXPECT_EQ(ForumWord(c.forum), QString::fromLatin1(c.word));
        EXPECT_EQ(ForumColumns(c.forum), c.columns);
        EXPECT_EQ(GroupName(c.forum, 1), QString::fromLatin1(c.firstGroup));
        EXPECT_EQ(GroupColumns(c.forum, 1), c.firstColumns);
        EXPECT_EQ(GroupName(c.forum, 2), QString::fromLatin1(c.secondGroup));
        EXPECT_EQ(GroupColumns(c.forum, 2), c.secondColumns);
        // GroupOfColumn gives the group's index within its forum, 1 or 2, and is checked on both
        // sides of the split between the groups.
        EXPECT_EQ(GroupOfColumn(c.firstColumns.last), 1);
        EXPECT_EQ(GroupOfColumn(c.secondColumns.first), 2);
    }
    // Forums exist only as 1 to 4, so 0 and 5 have neither a word nor a range.
    for (int forum : {0, 5}) {
        EXPECT_FALSE(ForumWord(forum));
        EXPECT_FALSE(ForumColumns(forum));
    }
    // Group indexes are 1 and 2 only.
    EXPECT_FALSE(GroupName(1, 0));
    EXPECT_FALSE(GroupName(1, 3));
}

} // namespace
