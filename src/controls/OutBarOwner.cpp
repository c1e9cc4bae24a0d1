/*
 * Clears each registered sidebar's owner pointer, so no sidebar calls back into a destroyed owner.
 */
#include "controls/OutBarOwner.h"

#include "controls/COutBarCtrl.h"

OutBarOwner::~OutBarOwner() {
    for (COutBarCtrl* bar : m_bars)
        bar->m_owner = nullptr;
}
