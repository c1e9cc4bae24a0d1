#pragma once

/** @short What is selected across the program: the tab shown and the thread and column
 *  chosen in the panels.
 *
 * One instance for the process (selection()). The tab control writes CurrentPanel, the
 * forum panels CurrentColumnId, CurrentPostId, OwnPostId and OwnPostPoints, the search panel
 * SearchPostId; -1 means nothing selected.
 */
struct SelectionState {
    int CurrentPanel = 0;
    int CurrentColumnId = -1;
    int CurrentPostId = -1;
    int OwnPostId = -1;
    int OwnPostPoints = 0;
    int SearchPostId = -1;
};

/// Panel (tab) indices as CurrentPanel holds them.
enum PanelIndex : int {
    kPanelSoftware = 0,
    kPanelHardware = 1,
    kPanelGame = 2,
    kPanelProgram = 3,
    kPanelChat = 4,
    kPanelSearch = 5,
};
inline constexpr int kPanelCount = 6;

/// True for the four forum tabs.
constexpr bool isForumPanel(int panel) {
    return panel >= kPanelSoftware && panel <= kPanelProgram;
}

/// The process-wide selection state.
SelectionState& selection();
