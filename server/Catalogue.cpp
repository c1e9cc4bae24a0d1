/*
 * Holds a fixed catalogue of forty-one columns and the four forums that group them, and answers
 * lookups by id. Columns are found by direct index, and forums by scanning their id ranges. Each
 * forum owns one contiguous run of column ids, and together the runs cover 1 to 41 with no gaps or
 * overlap. Unknown ids get a null pointer, forum 0, an empty name or an empty range rather than an
 * error.
 */
#include "Catalogue.h"

#include <array>

namespace lumora {

namespace {

// Each entry holds the column id, its name, the heading it is listed under and a comma-separated
// keyword list. findColumn indexes this array by id minus one, so entry n must hold id n+1. The
// ids therefore run from 1 to 41 in order, and adding or removing a column means renumbering and
// changing the array size.
constexpr std::array<ColumnInfo, 41> kColumns = {{
    {1, "Windows", "Operating Systems",
     "Windows 95,Windows 98,Windows Me,Windows 2000/NT,Windows XP,Windows 2003"},
    {2, "Linux/Unix", "Operating Systems", "Linux,Unix,Other operating system"},
    {3, "System Utilities", "Application software",
     "System Enhancements,Optimizers & Diagnostics,Data Recovery,Backup,File Management,Disk "
     "Tools,Uninstallers,Compression Tools"},
    {4, "Office Software", "Application software",
     "Office,Word,Excel,Powerpoint,OutLook,Others,Desktop Utilities"},
    {5, "Network Utilities", "Application software",
     "Browsers,Chat Tools,E-mail Software,Offline browsing,Download tools,Web "
     "accelerators,Searchbots"},
    {6, "Anti-virus & Security", "Application software",
     "Norton AntiVirus,Panda AntiVirus,AVIRA Antivirus,Trojan Guarder,AntiVir Personal,PC Tools "
     "AntiVirus"},
    {7, "Multimedia Software", "Application software",
     "RealPlayer,QuickTime,LimeWire,Morpheus,iMesh,DivX Player,Winamp Full,PowerDVD"},
    {8, "Business Software", "Application software",
     "E-commerce,ERP,Finance,CRM,SCM,Accounting,Invoice And Billing,Barcode Software,Contact "
     "Management"},
    {9, "Others", "Application software", "Other software"},
    {10, "CPU/Mainboard", "PC Hardware", "CPU,Motherboard,Memory,BIOS"},
    {11, "Storage Devices", "PC Hardware",
     "Hard Drives,Storage Adapters,Floppy disk,CD-ROM,DVD-ROM,Flash memory,DVD recorder,Zip Drive"},
    {12, "Video Devices", "PC Hardware",
     "Graphics Cards,LCD Monitor,CRT Monitor,VGA Adapter,TV Tuners"},
    {13, "Audio Devices", "PC Hardware",
     "Sound Cards,Speakers,Sound Blaster,Earphone,Microphone,Others"},
    {14, "Network Devices", "PC Hardware",
     "Modems,ADSL,LAN Card,Network cards,Switch,Router,Network Bridging"},
    {15, "Others", "PC Hardware",
     "Computer case,Mouse,Keyboard,Powersupply,Fan,Fan grill,Computer peripherals"},
    {16, "Printer/Scanner", "Non PC Hardware", "Printers,Scanners"},
    {17, "Digital Cameras", "Non PC Hardware", "Digital cameras,Video cameras,Camcorder"},
    {18, "MP3/PDA/Mobile", "Non PC Hardware", "MP3,PDA,Mobile phone,MD,Recording pen"},
    {19, "Others", "Non PC Hardware", "Copy machines,Fax machines,Paper shredders,Video projector"},
    {20, "Role-playing Game", "Single Game",
     "Diablo 2,Final fantasy,Neverwinter nights,The Ark of Napishtim,Baldur's Gate"},
    {21, "Action & Adventure", "Single Game",
     "Tomb Raider,Biohazard,I'm Going In,Silent Hill,Splinter Cell,Alone in the Dark,Dino "
     "Crisis,Star War,Prince of Persia,Matrix"},
    {22, "Simulation & Shooting", "Single Game",
     "Half Life,Doom,Wing Commander,Comanche4,F-22,Counter-Strike,Quake II,Heroes Of The Pacific"},
    {23, "Real-Time Strategy", "Single Game",
     "StarCraft,Command & Conquer,Warcraft,Age Of Empires,Homeworld,Total War,Commandos,Might & "
     "Magic,Stronghold,Civilization"},
    {24, "Sports & Racing", "Single Game",
     "FIFA,Pro Evolution Soccer,Road Rash,NBA,Madden NFL Football,Need For Speed,Street Fighter"},
    {25, "Other Game", "Single Game", "Arcade,Classic,Puzzle,Poker, Chess and other games"},
    {26, "Role-Playing Game", "Multiple Game",
     "World of warcraft,EverQuest,Prince of Persia,Hearts & Souls"},
    {27, "Real-Time Strategy", "Multiple Game",
     "StarCraft,Warcraft,Age Of Empires,Command & Conquer,Total War,Rise of Nations,The Sims"},
    {28, "Online Shooting", "Multiple Game",
     "Counter-Strike,Doom,Half-Life,Battle Grounds,GunZ The Duel,Iron Storm ,Call of Duty,Quake"},
    {29, "Sports & Racing", "Multiple Game",
     "FIFA,Championship Manager,Road Rash,NBA,Need for Speed,Football Manager"},
    {30, "Others", "Multiple Game", "Online Poker Game,Online Chess Game,Arcade, Classic, Puzzle"},
    {31, "C/C++/VC++", "Language & Database",
     "C,C++,VC,MFC,VC++,VC++.NET,C++ Builder,Visual C++,Visual C++.NET"},
    {32, "C#/C#Builder", "Language & Database",
     "C#,C# Builder,VC#,Visual C#,Visual C#.NET,.NET Framework"},
    {33, "VB/VB.NET", "Language & Database", "BASIC,VB,VB,Visual B,VB.NET,Visual B.NET"},
    {34, "Delphi", "Language & Database", "Delphi"},
    {35, "Java/J#", "Language & Database", "Java,J#,Jbuilder,J2SE,J2EE,EJB,JMS,J2ME"},
    {36, "Assemble Language", "Language & Database", "Assemble Language"},
    {37, "MS-SQL Server", "Language & Database", "MS-SQL Server"},
    {38, "PowerBuilder", "Language & Database", "PowerBuilder"},
    {39, "Other Database", "Language & Database",
     "IBM DB2,Oracle,MySql,VFP,Access,Sybase,Informix,InterBase"},
    {40, "Webpage Design", "Web & Graphic Design",
     "ASP,ASP.NET,JSP,PHP,JavaScript,VBScript,CGI,XML,SOAP,HTML,CSS,ColdFusion,IIS,Dreamweaver,"
     "Frontpage"},
    {41, "Graphics Design", "Web & Graphic Design",
     "Photoshop,Flash,CorelDRAW,Illustrator,Freehand,FireWorks,3DMax,Maya,AutoCAD,PhotoImpact,"
     "ImageReady"},
}};

// A forum's name and the first and last column ids it owns, both inclusive.
struct ForumInfo {
    std::string_view name;
    int firstColumn;
    int lastColumn;
};

// A forum's id is its position plus one: Software 1, Hardware 2, Game 3, Programming 4.
// forumOfColumn takes the first range that contains a column, so a range overlapping an earlier
// one would lose the shared columns to the earlier forum.
constexpr std::array<ForumInfo, kForumCount> kForums = {{
    {"Software", 1, 9},
    {"Hardware", 10, 19},
    {"Game", 20, 30},
    {"Programming", 31, 41},
}};

} // namespace

// Returns a pointer into the static table, valid for the whole program. Ids outside
// kFirstColumnId..kLastColumnId give nullptr.
const ColumnInfo* findColumn(int columnId) {
    if (columnId < kFirstColumnId || columnId > kLastColumnId) {
        return nullptr;
    }
    return &kColumns[static_cast<std::size_t>(columnId - 1)];
}

// Scans the ranges in order and returns the 1-based forum id. Example: column 25 lies in 20..30,
// the third entry, so the result is 3 (Game). Column 0 or 42 matches no range and gives 0.
int forumOfColumn(int columnId) {
    for (std::size_t i = 0; i < kForums.size(); ++i) {
        if (columnId >= kForums[i].firstColumn && columnId <= kForums[i].lastColumn) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// Returns a view of static text, so it stays valid. An id outside 1..kForumCount gives an empty
// view.
std::string_view forumName(int forumId) {
    if (forumId < 1 || forumId > kForumCount) {
        return {};
    }
    return kForums[static_cast<std::size_t>(forumId - 1)].name;
}

// Both bounds are inclusive. For an unknown forum, the pair {0, -1} has its last below its first,
// so a loop from first to last runs no times. Example: forum 2 gives {10, 19}.
std::pair<int, int> forumColumns(int forumId) {
    if (forumId < 1 || forumId > kForumCount) {
        return {0, -1};
    }
    const auto& forum = kForums[static_cast<std::size_t>(forumId - 1)];
    return {forum.firstColumn, forum.lastColumn};
}

} // namespace lumora
