#pragma once

#include "session/MainFrameInterface.h"

#include <QStringList>

/** @short A main frame for panels tested on their own: a fixed identity and a log of the
 *  status texts and refreshes. It registers itself as the frame while it lives. */
class FakeMainFrame : public MainFrameInterface {
public:
    explicit FakeMainFrame(LoginIdentity identity)
        : m_identity(std::move(identity)) {}

    LoginIdentity identity() const override { return m_identity; }
    void SetStatusText(const QString& text) override { statusTexts << text; }
    void ShowChatNotice() override { ++chatNotices; }
    void RefreshUserInfo() override { ++refreshes; }

    QStringList statusTexts;
    int chatNotices = 0;
    int refreshes = 0;

private:
    LoginIdentity m_identity;
};
