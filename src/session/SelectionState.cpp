/*
 * Function-local static: one SelectionState per process, built on first call.
 */
#include "session/SelectionState.h"

SelectionState& selection() {
    static SelectionState state;
    return state;
}
