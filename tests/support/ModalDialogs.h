#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

/// Acts on the next modal dialog of the type as soon as it is up, from the dialog's own event
/// loop, so that a test can drive a dialog that the code under test runs with exec(). Gives
/// up after about ten seconds when no such dialog comes up.
template <typename Dialog>
void whenModalShown(std::function<void(Dialog&)> act) {
    constexpr int kTickMs = 10;
    constexpr int kMaxTicks = 1000;
    auto* timer = new QTimer(qApp);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ticks, act = std::move(act)] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog && ++*ticks < kMaxTicks)
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog)
            act(*dialog);
    });
    timer->start(kTickMs);
}
