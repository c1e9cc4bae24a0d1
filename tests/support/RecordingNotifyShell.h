/*
 * Test double for the notification area. It records each request in the order it arrived, keeps
 * the balloon details and the last tooltip, and returns the same flag for every call. restart()
 * and touch() emit the shell's signals, so a test can act out shell events against the code under
 * test.
 */
#pragma once

#include "controls/NotifyShell.h"

#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QString>

#include <vector>

/** @short A notification area that records what it was asked and answers from a flag. */
class RecordingNotifyShell : public NotifyShell {
public:
    enum class Call { Add, Modify, Delete, Balloon, Popup };

    struct Balloon {
        QString text;
        QString title;
        int timeoutMs = 0;
        BalloonIcon icon = BalloonIcon::None;
    };

    bool addIcon(const QIcon&, const QString& toolTip) override {
        return record(Call::Add, toolTip);
    }
    bool modifyIcon(const QIcon&, const QString& toolTip) override {
        return record(Call::Modify, toolTip);
    }
    bool deleteIcon() override { return record(Call::Delete, QString()); }
    bool showBalloon(const QString& text, const QString& title, int timeoutMs,
                     BalloonIcon icon) override {
        /* The balloon is stored before record() runs, so balloons and calls stay in step. */
        balloons.push_back({text, title, timeoutMs, icon});
        return record(Call::Balloon, QString());
    }
    /* QPointer resets to null if the menu is destroyed, so a test can check whether the code under
       test deleted it. */
    void popupMenu(QMenu* menu) override {
        poppedUp = menu;
        record(Call::Popup, QString());
    }

    void restart() { emit shellRestarted(); }
    void touch(TrayActivation activation) { emit activated(activation); }

    std::vector<Call> calls;
    std::vector<Balloon> balloons;
    QString lastToolTip;
    QPointer<QMenu> poppedUp;
    /* Set to false to make every add, modify, delete and balloon call report failure. */
    bool answer = true;

private:
    /* Delete, balloon and popup calls pass an empty tooltip, so lastToolTip is blanked by every
       call, not only by icon calls. */
    bool record(Call call, const QString& toolTip) {
        calls.push_back(call);
        lastToolTip = toolTip;
        return answer;
    }
};
