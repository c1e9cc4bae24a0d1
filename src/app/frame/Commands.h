#pragma once

#include <QString>

#include <span>

/// The popups of the menu bar, in order.
enum class MenuPopup { File, Edit, Info, View, Option, Tool, Help };
inline constexpr int kMenuPopupCount = 7;

/** @short One command of the menu bar: where it sits, what it says, what it explains. */
struct CommandInfo {
    int id;
    MenuPopup popup;
    const char* caption; ///< with "\t" before the shortcut text and "(&X)" for its mnemonic
    const char* prompt;  ///< status-bar prompt; empty for none
    const char* toolTip; ///< toolbar tool tip; empty for none
    bool separatorAfter;
};

/// Every command in menu order.
std::span<const CommandInfo> commandTable();
/// The command with the id, nullptr when there is none.
const CommandInfo* findCommand(int id);

/// Titles of the popups, in MenuPopup order.
QString popupTitle(MenuPopup popup);

/// Toolbar buttons in order; 0 stands for a gap.
std::span<const int> toolbarButtons();
/// Commands that have a picture in their menu item.
std::span<const int> menuImageCommands();

/// The picture of a command (resource path), empty when it has none.
QString commandImage(int id);

/// Administrators (role numbers below 4) get the "Admin" command.
constexpr bool isAdminRole(int role) {
    return role < 4;
}

/// The shortcut that really triggers a command, empty for none. Some captions show a shortcut
/// text that is not bound, so the usual copy and paste keys stay free.
QString commandShortcut(int id);
