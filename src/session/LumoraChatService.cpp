/*
 * Carries out the chat requests over the service proxy, with textCall sharing the steps of every
 * operation that takes one number and answers a text: set the header for the operation, call the
 * given proxy member through its pointer, and turn a negative status into nullopt. chatServices
 * hands out a factory that setChatServices can replace.
 */
#include "session/LumoraChatService.h"

#include "session/ServiceCall.h"

namespace {

// A function-local static, built on first use, so it exists whatever order static start-up runs
// in.
ChatServiceFactory& installedFactory() {
    static ChatServiceFactory factory;
    return factory;
}

} // namespace

std::optional<QString> LumoraChatService::textCall(LumoraOperation operation,
                                                   int32_t (LumoraServices::*call)(int, QString*),
                                                   int argument) {
    return ServiceCall::run([&]() -> std::optional<QString> {
        m_services.fillCredentialHeader(operation);
        QString document;
        if ((m_services.*call)(argument, &document) < 0)
            return std::nullopt;
        return document;
    });
}

std::optional<QString> LumoraChatService::expertListOnlineByPost(int postId) {
    return textCall(LumoraOperation::GetExpertListOnlineByPostID,
                    &LumoraServices::GetExpertListOnlineByPostID, postId);
}

std::optional<QString> LumoraChatService::replierListOnlineByPost(int postId) {
    return textCall(LumoraOperation::GetReplierListOnlineByPostID,
                    &LumoraServices::GetReplierListOnlineByPostID, postId);
}

std::optional<QString> LumoraChatService::getMessage(int userId) {
    return textCall(LumoraOperation::GetMessage, &LumoraServices::GetMessage, userId);
}

std::optional<bool> LumoraChatService::sendMessage(int from, int to, const QString& text) {
    return ServiceCall::run([&]() -> std::optional<bool> {
        m_services.fillCredentialHeader(LumoraOperation::SendMessage);
        bool sent = false;
        if (m_services.SendMessage(from, to, text, &sent) < 0)
            return std::nullopt;
        return sent;
    });
}

std::optional<QString> LumoraChatService::userScores(int userId) {
    return textCall(LumoraOperation::GetUserScoresByUserID, &LumoraServices::GetUserScoresByUserID,
                    userId);
}

// An empty std::function tests false, so until a non-empty factory is installed each caller gets
// one that builds a LumoraChatService.
ChatServiceFactory chatServices() {
    if (const ChatServiceFactory& installed = installedFactory())
        return installed;
    return [] { return std::make_unique<LumoraChatService>(); };
}

// Factories already returned are copies and keep the one installed before.
void setChatServices(ChatServiceFactory factory) {
    installedFactory() = std::move(factory);
}
