#pragma once

#include "service/LumoraServices.h"
#include "session/ChatService.h"

/** @short The chat calls over one fresh service proxy, each run off the GUI thread. */
class LumoraChatService : public ChatService {
public:
    LumoraChatService() = default;

    std::optional<QString> expertListOnlineByPost(int postId) override;
    std::optional<QString> replierListOnlineByPost(int postId) override;
    std::optional<QString> getMessage(int userId) override;
    std::optional<bool> sendMessage(int from, int to, const QString& text) override;
    std::optional<QString> userScores(int userId) override;

private:
    /// One call that answers a result text.
    std::optional<QString> textCall(LumoraOperation operation,
                                    int32_t (LumoraServices::*call)(int, QString*), int argument);

    LumoraServices m_services;
};
