/*
 * Registers the last frame constructed; a destructor clears the registration only while it still
 * points at that frame.
 */
#include "session/MainFrameInterface.h"

namespace {
MainFrameInterface* g_instance = nullptr;
}

MainFrameInterface::MainFrameInterface() {
    g_instance = this;
}

MainFrameInterface::~MainFrameInterface() {
    if (g_instance == this)
        g_instance = nullptr;
}

MainFrameInterface* MainFrameInterface::instance() {
    return g_instance;
}

LoginIdentity MainFrameInterface::currentIdentity() {
    return g_instance ? g_instance->identity() : LoginIdentity{};
}
