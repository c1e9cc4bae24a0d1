/*
 * Holds the fixed tables the menu bar, toolbar and status bar are built from: each command's
 * popup, caption, prompt, tool tip and separator flag in menu order, the popup titles, the toolbar
 * layout, the commands with menu pictures, and the picture and bound key per command. The
 * accessors hand out spans over constexpr arrays or find a command by linear search, so nothing
 * here is allocated or changes at run time.
 */
#include "app/frame/Commands.h"

#include "res/ImagePaths.h"
#include "res/resource.h"

#include <array>

namespace {

using enum MenuPopup;

// Entries are grouped by popup and ordered as they appear in it; a true last field adds a
// separator after that item. An empty prompt or tool tip means none. Ctrl+C and Ctrl+V appear in
// the captions of Save Chat and Preview but get no key from commandShortcut.
constexpr std::array kCommands{
    CommandInfo{ID_SAVE_THREAD, File, "Save Thread\tCtrl+S(&S)",
                "Save the thread that you are viewing", "Save Thread", false},
    CommandInfo{ID_SAVE_CHAT, File, "Save Chat\tCtrl+C(&C)", "Save the chat message", "Save chat",
                true},
    CommandInfo{ID_PRINT_THREAD, File, "Print Thread\tCtrl+P(&P)", "", "", false},
    CommandInfo{ID_PREVIEW, File, "Preview\tCtrl+V(&V)", "", "", true},
    CommandInfo{ID_APP_EXIT, File, "Exit(&X)", "Quit the application; prompts to save documents",
                "Exit", false},
    CommandInfo{ID_ASK, Edit, "Ask(&U)", "Post question thread", "Ask", false},
    CommandInfo{ID_ANSWER, Edit, "Answer(&A)", "Post reply thread", "Answer", true},
    CommandInfo{ID_AWARD_POINTS, Edit, "Award Points (&W)", "Award points for repliers",
                "Award Points", false},
    CommandInfo{ID_GET_POINTS, Edit, "Get Points(&G)", "Get available points", "Get Points", true},
    CommandInfo{ID_SEARCH_THREAD, Edit, "Search Thread(&S)", "Search threads by key word",
                "Search threads", false},
    CommandInfo{ID_SEND_CHAT, Edit, "Send Chat(&M)", "Send chat message", "Chat", false},
    CommandInfo{ID_MY_QUESTIONS, Info, "My Questions(&Q)", "List the threads I posted",
                "threads posted", false},
    CommandInfo{ID_THREADS_JOINED, Info, "Threads Joined(&I)", "List the threads I replied",
                "Threads replied", false},
    CommandInfo{ID_THREADS_SCORED, Info, "Threads Scored(&S)", "List the threads I was scored",
                "Threads scored", false},
    CommandInfo{ID_VIEW_TOOLBAR, View, "ToolBar(&T)", "Show or hide the toolbar", "Toggle ToolBar",
                false},
    CommandInfo{ID_VIEW_STATUS_BAR, View, "StatusBar(&S)", "Show or hide the status bar",
                "Toggle StatusBar", false},
    CommandInfo{ID_USER_INFO, Option, "User Info(&M)", "", "", false},
    CommandInfo{ID_NET_SETTING, Option, "NetSetting(&N)", "", "", false},
    CommandInfo{ID_FRESH, Tool, "Fresh(&F)", "Refresh threads and other info", "Refresh", false},
    CommandInfo{ID_EMAIL, Tool, "Email(&E)", "Send email to friend", "Email to friend", false},
    CommandInfo{ID_ADMIN, Tool, "Admin(&A)", "", "", false},
    CommandInfo{ID_HOME, Help, "Home(&M)", "Link to home page", "Home Page", false},
    CommandInfo{ID_HELP, Help, "Help(&H)", "Software help", "Help", false},
    CommandInfo{ID_APP_ABOUT, Help, "About(&A)...",
                "Display program information, version number and copyright", "About", false},
    CommandInfo{ID_DOWNLOAD, Help, "Download(&D)", "Download the latest vesion", "Download", false},
};

// Indexed by the MenuPopup value, so the order must follow the enum.
constexpr std::array kPopupTitles{"File(&F)",   "Edit(&E)", "Info(&I)", "View(&V)",
                                  "Option(&O)", "Tool(&T)", "Help(&H)"};
static_assert(kPopupTitles.size() == kMenuPopupCount);

// A 0 entry is a gap between button groups; Print Thread, Preview, Exit, Admin, About and the
// option and view commands have no button.
constexpr std::array kToolbarButtons{
    ID_SAVE_THREAD,
    ID_SAVE_CHAT,
    0,
    ID_ASK,
    ID_ANSWER,
    0,
    ID_AWARD_POINTS,
    ID_GET_POINTS,
    0,
    ID_MY_QUESTIONS,
    ID_THREADS_JOINED,
    ID_THREADS_SCORED,
    0,
    ID_SEARCH_THREAD,
    ID_SEND_CHAT,
    ID_FRESH,
    0,
    ID_HOME,
    ID_EMAIL,
    ID_DOWNLOAD,
    ID_HELP,
};

// Every id here has a case in commandImage, so each listed menu item gets a picture.
constexpr std::array kMenuImageCommands{
    ID_SAVE_THREAD,   ID_SAVE_CHAT,    ID_PRINT_THREAD,   ID_NET_SETTING,
    ID_USER_INFO,     ID_ASK,          ID_ANSWER,         ID_AWARD_POINTS,
    ID_GET_POINTS,    ID_MY_QUESTIONS, ID_THREADS_JOINED, ID_THREADS_SCORED,
    ID_SEARCH_THREAD, ID_SEND_CHAT,    ID_FRESH,          ID_HOME,
    ID_EMAIL,         ID_DOWNLOAD,     ID_HELP,           ID_APP_EXIT,
};

} // namespace

// The span points into the static array and stays valid for the whole run.
std::span<const CommandInfo> commandTable() {
    return kCommands;
}

// Returns the first match; the pointer refers to the static table, never to a copy.
const CommandInfo* findCommand(int id) {
    for (const CommandInfo& command : kCommands) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

QString popupTitle(MenuPopup popup) {
    // No range check: popup must be one of the seven enumerators, giving an index 0 to 6.
    return QString::fromLatin1(kPopupTitles[static_cast<int>(popup)]);
}

std::span<const int> toolbarButtons() {
    return kToolbarButtons;
}

std::span<const int> menuImageCommands() {
    return kMenuImageCommands;
}

// Preview, Admin, About and the toolbar and status-bar toggles fall to the default and get an
// empty path, meaning no picture.
QString commandImage(int id) {
    switch (id) {
    case ID_SAVE_THREAD:
        return images::saveThreadImage();
    case ID_SAVE_CHAT:
        return images::saveChatImage();
    case ID_PRINT_THREAD:
        return images::printThreadImage();
    case ID_APP_EXIT:
        return images::exitImage();
    case ID_ASK:
        return images::askImage();
    case ID_ANSWER:
        return images::answerImage();
    case ID_AWARD_POINTS:
        return images::awardPointsImage();
    case ID_GET_POINTS:
        return images::getPointsImage();
    case ID_SEARCH_THREAD:
        return images::searchThreadImage();
    case ID_SEND_CHAT:
        return images::sendChatImage();
    case ID_MY_QUESTIONS:
        return images::myQuestionsImage();
    case ID_THREADS_JOINED:
        return images::threadsJoinedImage();
    case ID_THREADS_SCORED:
        return images::threadsScoredImage();
    case ID_USER_INFO:
        return images::userInfoImage();
    case ID_NET_SETTING:
        return images::netSettingImage();
    case ID_FRESH:
        return images::freshImage();
    case ID_EMAIL:
        return images::emailImage();
    case ID_HOME:
        return images::homeImage();
    case ID_HELP:
        return images::helpImage();
    case ID_DOWNLOAD:
        return images::downloadImage();
    default:
        return QString();
    }
}

// Only Save Thread and Print Thread get a real key; every other id returns empty.
QString commandShortcut(int id) {
    switch (id) {
    case ID_SAVE_THREAD:
        return QStringLiteral("Ctrl+S");
    case ID_PRINT_THREAD:
        return QStringLiteral("Ctrl+P");
    default:
        return QString();
    }
}
