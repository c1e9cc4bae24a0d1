/*
 * Checks ServiceCall::run and ServiceCall::whenIdle. On the GUI thread, run hands the work to
 * another thread and keeps the event loop turning while it waits, holding back typed input until
 * it returns. On other threads it runs the work in place. whenIdle runs at once when no call is
 * active; otherwise it keeps one request per context and kind until the call ends, and drops
 * requests whose context was deleted.
 */
#include "session/ServiceCall.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits on the worker until the flag is set, at most a few seconds; true when it was set.
bool waitFor(const std::atomic<bool>& flag) {
    // 500 rounds of 10 ms allow about five seconds before giving up.
    for (int i = 0; i < 500 && !flag.load(); ++i)
        std::this_thread::sleep_for(10ms);
    return flag.load();
}

TEST(ServiceCall, returns_results_on_and_off_the_gui_thread) {
    // run passes back the work's return value, and the next line shows it also takes work that
    // returns nothing.
    EXPECT_EQ(ServiceCall::run([] { return 42; }), 42);
    int ran = 0;
    ServiceCall::run([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(ServiceCall::busy());

    std::thread::id workerThread;
    // From the GUI thread, the work runs on a different thread.
    ServiceCall::run([&] { workerThread = std::this_thread::get_id(); });
    EXPECT_NE(workerThread, std::this_thread::get_id());

    // Away from the GUI thread the work runs where it is called.
    std::thread other([] {
        const auto here = std::this_thread::get_id();
        EXPECT_EQ(ServiceCall::run([] { return std::this_thread::get_id(); }), here);
    });
    other.join();
}

TEST(ServiceCall, gui_thread_keeps_running_events_while_the_call_waits) {
    std::atomic<bool> released{false};
    bool busyDuringCall = false;
    // The timer can fire only if run keeps processing events while the worker waits on released;
    // otherwise the worker's wait times out and run returns false.
    QTimer::singleShot(20, [&] {
        busyDuringCall = ServiceCall::busy();
        released = true;
    });
    EXPECT_TRUE(ServiceCall::run([&] { return waitFor(released); }));
    EXPECT_TRUE(busyDuringCall);
    EXPECT_FALSE(ServiceCall::busy());
}

TEST(ServiceCall, typed_input_is_held_until_the_call_ends) {
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.setFocus();
    QWindow* window = edit.windowHandle();
    ASSERT_NE(window, nullptr);

    std::atomic<bool> typed{false};
    QString textDuringCall = QStringLiteral("unset");
    // The keys go through the platform queue with asynchronous delivery, the way real typing
    // arrives, and are not sent straight to the widget.
    QTimer::singleShot(0, [&] {
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // Give the loop a few rounds in which it could have delivered the keys.
        QTimer::singleShot(50, [&] {
            textDuringCall = edit.text();
            typed = true;
        });
    });
    ServiceCall::run([&] { waitFor(typed); });
    // The key reached the field neither during the call nor just after it; the next processEvents
    // delivers it.
    EXPECT_EQ(textDuringCall, QString());
    EXPECT_EQ(edit.text(), QString());

    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), QStringLiteral("a"));
}

TEST(ServiceCall, when_idle_runs_at_once_or_once_after_the_running_call) {
    QObject context;
    int runs = 0;
    // No call is running, so the request runs before whenIdle returns.
    ServiceCall::whenIdle(&context, 1, [&] { ++runs; });
    EXPECT_EQ(runs, 1);

    auto* gone = new QObject;
    int goneRuns = 0;
    std::atomic<bool> asked{false};
    QTimer::singleShot(0, [&] {
        // Three requests of one kind fold into one; a second kind keeps its own.
        for (int i = 0; i < 3; ++i)
            ServiceCall::whenIdle(&context, 1, [&] { runs += 10; });
        ServiceCall::whenIdle(&context, 2, [&] { runs += 100; });
        ServiceCall::whenIdle(gone, 1, [&] { ++goneRuns; });
        delete gone;
        asked = true;
    });
    // The requests made while run waits are held, so runs stays 1. After the call, the three
    // kind-1 requests run once (+10) and kind 2 runs once (+100), giving 111. The request tied to
    // the deleted object never runs.
    ServiceCall::run([&] { waitFor(asked); });
    EXPECT_EQ(runs, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 111);
    EXPECT_EQ(goneRuns, 0);
}

} // namespace
