/*
 * Checks how CWindowHook chains filters in front of a widget's own event handling. A custom probe
 * event is sent synchronously, and each NamedHook and the Window append their names to a shared
 * trail. The trail thus shows the order in which the event passes the chain and where it stops.
 */
#include "controls/CWindowHook.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr QEvent::Type kProbe = QEvent::User;

// Records the order in which the probe event passes; the window records last.
class Window : public QWidget {
public:
    explicit Window(std::vector<std::string>* trail)
        : m_trail(trail) {}

protected:
    bool event(QEvent* event) override {
        // Only the probe is recorded; every event, the probe included, still goes on to QWidget.
        if (event->type() == kProbe)
            m_trail->push_back("window");
        return QWidget::event(event);
    }

private:
    std::vector<std::string>* m_trail;
};

class NamedHook : public CWindowHook {
public:
    NamedHook(std::string name, std::vector<std::string>* trail, bool consume = false)
        : m_name(std::move(name))
        , m_trail(trail)
        , m_consume(consume) {}

protected:
    bool WindowProc(QObject* window, QEvent* event) override {
        // Non-probe events go to the base WindowProc unchanged; for the probe the hook records
        // itself and returns m_consume, and true keeps later hooks and the window from seeing it.
        if (event->type() != kProbe)
            return CWindowHook::WindowProc(window, event);
        m_trail->push_back(m_name);
        return m_consume;
    }

private:
    std::string m_name;
    std::vector<std::string>* m_trail;
    bool m_consume;
};

void probe(QObject* window) {
    // sendEvent delivers at once, so the trail is complete when probe returns.
    QEvent event(kProbe);
    QCoreApplication::sendEvent(window, &event);
}

TEST(CWindowHook, newest_hook_sees_events_first_then_older_then_window) {
    std::vector<std::string> trail;
    Window window(&trail);
    NamedHook older("older", &trail);
    NamedHook newer("newer", &trail);
    older.HookWindow(&window);
    newer.HookWindow(&window);
    probe(&window);
    EXPECT_EQ(trail, (std::vector<std::string>{"newer", "older", "window"}));
}

TEST(CWindowHook, unhooking_older_first_leaves_newer_working) {
    std::vector<std::string> trail;
    Window window(&trail);
    NamedHook newer("newer", &trail);
    {
        // older goes out of scope while newer is still hooked in front of it. The first probe then
        // passes newer and the window; the second, after newer unhooks, passes only the window.
        NamedHook older("older", &trail);
        older.HookWindow(&window);
        newer.HookWindow(&window);
    }
    probe(&window);
    newer.HookWindow(nullptr);
    probe(&window);
    EXPECT_EQ(trail, (std::vector<std::string>{"newer", "window", "window"}));
}

TEST(CWindowHook, consuming_hook_stops_the_chain) {
    std::vector<std::string> trail;
    Window window(&trail);
    NamedHook older("older", &trail);
    NamedHook newer("newer", &trail, true);
    older.HookWindow(&window);
    newer.HookWindow(&window);
    probe(&window);
    EXPECT_EQ(trail, (std::vector<std::string>{"newer"}));
}

TEST(CWindowHook, destroyed_window_is_forgotten_by_its_hooks) {
    std::vector<std::string> trail;
    NamedHook hook("hook", &trail);
    auto window = std::make_unique<Window>(&trail);
    hook.HookWindow(window.get());
    window.reset();
    EXPECT_EQ(hook.hookedWindow(), nullptr);
    // With the window gone, unhooking from nothing still succeeds.
    EXPECT_TRUE(hook.HookWindow(nullptr));
}

} // namespace
