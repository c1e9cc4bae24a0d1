#pragma once

#include <QObject>
#include <QPointer>

class QEvent;

/** @short Watches the events of one window before the window itself sees them.
 *
 * Several hooks may watch one window; the newest sees each event first, then the older ones,
 * then the window. A hook leaves its window when it is destroyed or hooked elsewhere, and
 * forgets a window that is destroyed under it.
 */
class CWindowHook : public QObject {
    Q_OBJECT
public:
    explicit CWindowHook(QObject* parent = nullptr);
    ~CWindowHook() override;

    /// Hooks the window, or unhooks with nullptr; always true.
    bool HookWindow(QObject* window);
    QObject* hookedWindow() const { return m_window.data(); }

protected:
    /// Sees one event of the hooked window; true consumes it, false (the default) passes it
    /// to the next older hook and finally to the window.
    virtual bool WindowProc(QObject* window, QEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QObject> m_window;
};
