#include "session/ServiceCall.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct PendingAction {
    QPointer<QObject> context;
    int key;
    std::function<void()> action;
};

int g_depth = 0;
std::vector<PendingAction> g_pending;

bool onGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Once the last call is over, each waiting action runs from the event loop, in the order
// asked; an action may itself start a call.
void releasePending() {
    std::vector<PendingAction> pending;
    pending.swap(g_pending);
    for (PendingAction& item : pending) {
        if (item.context)
            QTimer::singleShot(0, item.context.data(), std::move(item.action));
    }
}

} // namespace

namespace ServiceCall {

void runBlocking(const std::function<void()>& work) {
    if (!onGuiThread()) {
        work();
        return;
    }
    ++g_depth;
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done.store(true);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The loop also ends when the application quits; then the worker is simply waited for,
    // which its own time-outs bound.
    if (!done.load())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (--g_depth == 0 && !g_pending.empty())
        releasePending();
}

bool busy() {
    return g_depth > 0;
}

void whenIdle(QObject* context, int key, std::function<void()> action) {
    if (!context)
        return;
    if (!busy()) {
        action();
        return;
    }
    for (PendingAction& item : g_pending) {
        if (item.context == context && item.key == key) {
            item.action = std::move(action);
            return;
        }
    }
    g_pending.push_back({context, key, std::move(action)});
}

} // namespace ServiceCall
