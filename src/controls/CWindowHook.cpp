#include "controls/CWindowHook.h"

CWindowHook::CWindowHook(QObject* parent)
    : QObject(parent) {}

CWindowHook::~CWindowHook() {
    HookWindow(nullptr);
}

bool CWindowHook::HookWindow(QObject* window) {
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    // The event system calls the most recently installed filter first, which is the order
    // the hook chain promises.
    if (m_window)
        m_window->installEventFilter(this);
    return true;
}

bool CWindowHook::WindowProc(QObject*, QEvent*) {
    return false;
}

bool CWindowHook::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window)
        return false;
    return WindowProc(watched, event);
}
