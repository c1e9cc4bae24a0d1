#pragma once

#include <QString>

class QWidget;

/** @short The six panels of the tab control, in tab order. */
struct PanelInfo {
    const char* label;     ///< tab text, one blank on each side
    const char* className; ///< the panel's class, also its object name
    int dialogId;
};

/// The panel of a tab index (0 to 5).
const PanelInfo& panelInfo(int index);

/// Creates the panel of a tab as a child of the parent; the one place panels come from.
QWidget* createPanel(int index, QWidget* parent);
