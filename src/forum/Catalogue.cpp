/*
 * Holds the compiled-in tables of forums, groups and columns and answers every lookup by forum
 * number, group number or ColumnID from them. kForums gives each forum's word and two groups with
 * their column ranges; kColumns gives each column's caption and keyword list in ColumnID order, so
 * a column is found by indexing with its id minus kFirstColumnId. Two static_asserts check at
 * build time that the ids run in order and that the groups cover 1 to 41 with no gap or overlap;
 * the direct indexing and the forum and group searches rely on both. Each public function checks
 * its argument first and returns an empty optional when it is out of range. The derived texts
 * (path, dialog caption, expert suffix) are assembled from the caption, forum word and group name.
 */
#include "forum/Catalogue.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace catalogue {

namespace {

// A group's name as the tree shows it and the closed range of ColumnIDs it owns.
struct Group {
    std::string_view name;
    ColumnRange columns;
};

// A forum's word and its groups in order; its index in kForums is the forum number minus 1.
struct Forum {
    std::string_view word;
    std::array<Group, kGroupsPerForum> groups;

    // Spans from the first group's first column to the last group's last, which is the forum's
    // whole range only because groupsTileTheColumns proves the groups adjacent; Software's {1, 2}
    // and {3, 9} give {1, 9}.
    constexpr ColumnRange columns() const {
        return {groups.front().columns.first, groups.back().columns.last};
    }
};

// One column; id must equal its position plus kFirstColumnId, and keywords is a single
// comma-separated string, never split here.
struct Column {
    int id;
    std::string_view caption;
    std::string_view keywords;
};

// The search list spells two entries differently from the tree.
struct SearchException {
    // The ColumnID whose search-list entry replaces its caption.
    int id;
    // Held as UTF-16 because one entry carries characters outside Latin-1.
    std::u16string_view entry;
};

// The group ranges here are what ForumColumns, GroupColumns, ForumOfColumn and GroupOfColumn read;
// groupsTileTheColumns checks them.
constexpr std::array<Forum, kForumCount> kForums{{
    {"Software", {{{"Operating Systems", {1, 2}}, {"Application software", {3, 9}}}}},
    {"Hardware", {{{"PC Hardware", {10, 15}}, {"Non PC Hardware", {16, 19}}}}},
    {"Game", {{{"Single Game", {20, 25}}, {"Multiple Game", {26, 30}}}}},
    {"Programming", {{{"Language & Database", {31, 39}}, {"Web & Graphic Design", {40, 41}}}}},
}};

// Tree order. The keyword lists stay character for character as users know them from the
// service, repeats and stray blanks included.
constexpr std::array<Column, kColumnCount> kColumns{{
    // Software - Operating Systems
    {1, "Windows", "Windows 95,Windows 98,Windows Me,Windows 2000/NT,Windows XP,Windows 2003"},
    {2, "Linux/Unix", "Linux,Unix,Other operating system"},
    // Software - Application software
    {3, "System Utilities",
     "System Enhancements,Optimizers & Diagnostics,Data Recovery,Backup,File Management,Disk "
     "Tools,Uninstallers,Compression Tools"},
    {4, "Office Software", "Office,Word,Excel,Powerpoint,OutLook,Others,Desktop Utilities"},
    {5, "Network Utilities",
     "Browsers,Chat Tools,E-mail Software,Offline browsing,Download tools,Web "
     "accelerators,Searchbots"},
    {6, "Anti-virus & Security",
     "Norton AntiVirus,Panda AntiVirus,AVIRA Antivirus,Trojan Guarder,AntiVir Personal,PC Tools "
     "AntiVirus"},
    {7, "Multimedia Software",
     "RealPlayer,QuickTime,LimeWire,Morpheus,iMesh,DivX Player,Winamp Full,PowerDVD"},
    {8, "Business Software",
     "E-commerce,ERP,Finance,CRM,SCM,Accounting,Invoice And Billing,Barcode Software,Contact "
     "Management"},
    {9, "Others", "Other software"},
    // Hardware - PC Hardware
    {10, "CPU/Mainboard", "CPU,Motherboard,Memory,BIOS"},
    {11, "Storage Devices",
     "Hard Drives,Storage Adapters,Floppy disk,CD-ROM,DVD-ROM,Flash memory,DVD recorder,Zip Drive"},
    {12, "Video Devices", "Graphics Cards,LCD Monitor,CRT Monitor,VGA Adapter,TV Tuners"},
    {13, "Audio Devices", "Sound Cards,Speakers,Sound Blaster,Earphone,Microphone,Others"},
    {14, "Network Devices", "Modems,ADSL,LAN Card,Network cards,Switch,Router,Network Bridging"},
    {15, "Others", "Computer case,Mouse,Keyboard,Powersupply,Fan,Fan grill,Computer peripherals"},
    // Hardware - Non PC Hardware
    {16, "Printer/Scanner", "Printers,Scanners"},
    {17, "Digital Cameras", "Digital cameras,Video cameras,Camcorder"},
    {18, "MP3/PDA/Mobile", "MP3,PDA,Mobile phone,MD,Recording pen"},
    {19, "Others", "Copy machines,Fax machines,Paper shredders,Video projector"},
    // Game - Single Game
    {20, "Role-playing Game",
     "Diablo 2,Final fantasy,Neverwinter nights,The Ark of Napishtim,Baldur's Gate"},
    {21, "Action & Adventure",
     "Tomb Raider,Biohazard,I'm Going In,Silent Hill,Splinter Cell,Alone in the Dark,Dino "
     "Crisis,Star War,Prince of Persia,Matrix"},
    {22, "Simulation & Shooting",
     "Half Life,Doom,Wing Commander,Comanche4,F-22,Counter-Strike,Quake II,Heroes Of The Pacific"},
    {23, "Real-Time Strategy",
     "StarCraft,Command & Conquer,Warcraft,Age Of Empires,Homeworld,Total War,Commandos,Might & "
     "Magic,Stronghold,Civilization"},
    {24, "Sports & Racing",
     "FIFA,Pro Evolution Soccer,Road Rash,NBA,Madden NFL Football,Need For Speed,Street Fighter"},
    {25, "Other Game", "Arcade,Classic,Puzzle,Poker, Chess and other games"},
    // Game - Multiple Game
    {26, "Role-Playing Game", "World of warcraft,EverQuest,Prince of Persia,Hearts & Souls"},
    {27, "Real-Time Strategy",
     "StarCraft,Warcraft,Age Of Empires,Command & Conquer,Total War,Rise of Nations,The Sims"},
    {28, "Online Shooting",
     "Counter-Strike,Doom,Half-Life,Battle Grounds,GunZ The Duel,Iron Storm ,Call of Duty,Quake"},
    {29, "Sports & Racing",
     "FIFA,Championship Manager,Road Rash,NBA,Need for Speed,Football Manager"},
    {30, "Others", "Online Poker Game,Online Chess Game,Arcade, Classic, Puzzle"},
    // Programming - Language & Database
    {31, "C/C++/VC++", "C,C++,VC,MFC,VC++,VC++.NET,C++ Builder,Visual C++,Visual C++.NET"},
    {32, "C#/C#Builder", "C#,C# Builder,VC#,Visual C#,Visual C#.NET,.NET Framework"},
    {33, "VB/VB.NET", "BASIC,VB,VB,Visual B,VB.NET,Visual B.NET"},
    {34, "Delphi", "Delphi"},
    {35, "Java/J#", "Java,J#,Jbuilder,J2SE,J2EE,EJB,JMS,J2ME"},
    {36, "Assemble Language", "Assemble Language"},
    {37, "MS-SQL Server", "MS-SQL Server"},
    {38, "PowerBuilder", "PowerBuilder"},
    {39, "Other Database", "IBM DB2,Oracle,MySql,VFP,Access,Sybase,Informix,InterBase"},
    // Programming - Web & Graphic Design
    {40, "Webpage Design",
     "ASP,ASP.NET,JSP,PHP,JavaScript,VBScript,CGI,XML,SOAP,HTML,CSS,ColdFusion,IIS,Dreamweaver,"
     "Frontpage"},
    {41, "Graphics Design",
     "Photoshop,Flash,CorelDRAW,Illustrator,Freehand,FireWorks,3DMax,Maya,AutoCAD,PhotoImpact,"
     "ImageReady"},
}};

// Entry 18 carries the two characters for "mobile phone" (U+624B U+673A).
constexpr std::array<SearchException, 2> kSearchExceptions{{
    {9, u" Others"},
    {18, u"MP3/PDA/\u624B\u673A"},
}};

// True when every kColumns[i].id equals kFirstColumnId + i, the rule column() depends on.
constexpr bool columnsAreNumberedInOrder() {
    for (int i = 0; i < kColumnCount; ++i) {
        if (kColumns[i].id != kFirstColumnId + i)
            return false;
    }
    return true;
}

// Walks the groups in forum order, requiring each to start right after the previous one ended and
// not to end before it starts, then requires the walk to stop at 42; {1, 2} sets next to 3, so the
// following group must start at 3.
constexpr bool groupsTileTheColumns() {
    int next = kFirstColumnId;
    for (const Forum& forum : kForums) {
        for (const Group& group : forum.groups) {
            if (group.columns.first != next || group.columns.last < group.columns.first)
                return false;
            next = group.columns.last + 1;
        }
    }
    return next == kLastColumnId + 1;
}

// A table edit that breaks the numbering fails the build instead of making column() return a
// neighbouring column.
static_assert(columnsAreNumberedInOrder());
static_assert(groupsTileTheColumns());

constexpr bool isColumn(int columnId) {
    return columnId >= kFirstColumnId && columnId <= kLastColumnId;
}

constexpr bool isForum(int forum) {
    return forum >= 1 && forum <= kForumCount;
}

constexpr bool isGroup(int group) {
    return group >= 1 && group <= kGroupsPerForum;
}

// Does no range check; every caller tests isColumn first, as an id outside 1 to 41 would index
// outside kColumns.
const Column& column(int columnId) {
    return kColumns[columnId - kFirstColumnId];
}

// Converts through Latin-1, so the string_view tables must hold only characters Latin-1 can carry.
QString text(std::string_view ascii) {
    return QString::fromLatin1(ascii.data(), qsizetype(ascii.size()));
}

} // namespace

std::optional<ColumnRange> ForumColumns(int forum) {
    if (!isForum(forum))
        return std::nullopt;
    return kForums[forum - 1].columns();
}

// Both numbers are 1-based; GroupColumns(2, 2) gives {16, 19}.
std::optional<ColumnRange> GroupColumns(int forum, int group) {
    if (!isForum(forum) || !isGroup(group))
        return std::nullopt;
    return kForums[forum - 1].groups[group - 1].columns;
}

std::optional<QString> ForumWord(int forum) {
    if (!isForum(forum))
        return std::nullopt;
    return text(kForums[forum - 1].word);
}

std::optional<QString> GroupName(int forum, int group) {
    if (!isForum(forum) || !isGroup(group))
        return std::nullopt;
    return text(kForums[forum - 1].groups[group - 1].name);
}

// Linear search over the four forum ranges; an id outside 1 to 41 matches none. For 20 the Game
// range {20, 30} matches and 3 is returned.
std::optional<int> ForumOfColumn(int columnId) {
    for (int forum = 1; forum <= kForumCount; ++forum) {
        if (kForums[forum - 1].columns().contains(columnId))
            return forum;
    }
    return std::nullopt;
}

// A column of a found forum that is not in group 1 must be in group 2, since the groups tile the
// forum; 26 is not in {20, 25}, so it is group 2.
std::optional<int> GroupOfColumn(int columnId) {
    const std::optional<int> forum = ForumOfColumn(columnId);
    if (!forum)
        return std::nullopt;
    return kForums[*forum - 1].groups.front().columns.contains(columnId) ? 1 : 2;
}

std::optional<QString> ColumnCaption(int columnId) {
    if (!isColumn(columnId))
        return std::nullopt;
    return text(column(columnId).caption);
}

// After the isColumn check the four dereferences cannot meet an empty optional, because the tables
// cover every id from 1 to 41; 26 gives "Game - Multiple Game - Role-Playing Game".
std::optional<QString> ColumnPath(int columnId) {
    if (!isColumn(columnId))
        return std::nullopt;
    const int forum = *ForumOfColumn(columnId);
    const int group = *GroupOfColumn(columnId);
    return *ForumWord(forum) + QLatin1String(" - ") + *GroupName(forum, group) +
           QLatin1String(" - ") + text(column(columnId).caption);
}

// Empty exactly when ColumnPath is, that is for an id outside 1 to 41.
std::optional<QString> DialogCaption(int columnId) {
    const std::optional<QString> path = ColumnPath(columnId);
    if (!path)
        return std::nullopt;
    return QLatin1String("Category: ") + *path;
}

// 34 gives "(Delphi)".
std::optional<QString> ExpertSuffix(int columnId) {
    if (!isColumn(columnId))
        return std::nullopt;
    return QLatin1Char('(') + text(column(columnId).caption) + QLatin1Char(')');
}

// The exception table wins over the caption, so 9 yields its exception entry with the leading
// blank instead of "Others".
std::optional<QString> SearchEntry(int columnId) {
    if (!isColumn(columnId))
        return std::nullopt;
    // Linear search over the two exception entries.
    const auto exception =
        std::find_if(kSearchExceptions.begin(), kSearchExceptions.end(),
                     [columnId](const SearchException& e) { return e.id == columnId; });
    if (exception != kSearchExceptions.end())
        return QString::fromUtf16(exception->entry.data(), qsizetype(exception->entry.size()));
    return text(column(columnId).caption);
}

// Returns the whole comma-joined list, repeats and stray blanks as stored.
std::optional<QString> ColumnKeywords(int columnId) {
    if (!isColumn(columnId))
        return std::nullopt;
    return text(column(columnId).keywords);
}

} // namespace catalogue
