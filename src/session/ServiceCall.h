#pragma once

#include <QPointer>

#include <functional>
#include <optional>
#include <type_traits>

class QObject;

/** @short Runs a (synchronous, blocking) service call without freezing the window.
 *
 * On the GUI thread the work runs on a worker thread while a local event loop keeps the
 * windows painting and answering the desktop; user input is held (not dropped) until the
 * call is over, as a modal wait holds it, and the caller then goes on with its next step.
 * Elsewhere (a worker, a program without an event loop) the work simply runs inline.
 *
 * Calls do not overlap by design: code driven by a timer asks whenIdle() to run its call,
 * which runs it at once when no call is under way and otherwise once, after the call.
 */
namespace ServiceCall {

/// The untyped core of run().
void runBlocking(const std::function<void()>& work);

/// Runs the work and returns its result; see above for where it runs.
template <typename Work>
auto run(Work&& work) -> std::invoke_result_t<Work&> {
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
        runBlocking(std::function<void()>(std::ref(work)));
    } else {
        std::optional<Result> result;
        runBlocking([&] { result.emplace(work()); });
        return std::move(*result);
    }
}

/// True while a call runs (on the GUI thread).
bool busy();

/// Runs the action now when no call is under way; otherwise once after the running call
/// ends. A second request for the same context and key while one waits is folded into it.
/// Nothing runs once the context is gone.
void whenIdle(QObject* context, int key, std::function<void()> action);

} // namespace ServiceCall
