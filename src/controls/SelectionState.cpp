/*
 * Gives the process one SelectionState, built on the first call to selection().
 */
#include "controls/SelectionState.h"

SelectionState& selection() {
    static SelectionState state;
    return state;
}
