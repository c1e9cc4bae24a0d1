#pragma once

#include "QtPrinters.h"
#include "session/ChatService.h"

#include <QStringList>

#include <functional>
#include <optional>

/// Scripted answers of the chat calls, with a log of every call made.
struct FakeChat {
    std::optional<QString> experts = QStringLiteral("<NewDataSet/>");
    std::optional<QString> repliers = QStringLiteral("<NewDataSet/>");
    /// The answers of the next GetMessage calls, in order (a null text: the call failed);
    /// then messagesFallback.
    QStringList messages;
    std::optional<QString> messagesFallback = QStringLiteral("<NewDataSet/>");
    std::optional<bool> sent = true;
    /// Runs inside SendMessage before it answers, for tests of what happens meanwhile.
    std::function<void()> whileSending;
    std::optional<QString> scores = QStringLiteral("<NewDataSet/>");

    QStringList calls;

    ChatServiceFactory factory();
};

/** @short Forwards to FakeChat; one object per user action, like the real service. */
class FakeChatService : public ChatService {
public:
    explicit FakeChatService(FakeChat& chat)
        : m_chat(chat) {}

    std::optional<QString> expertListOnlineByPost(int postId) override {
        m_chat.calls << QStringLiteral("GetExpertListOnlineByPostID(%1)").arg(postId);
        return m_chat.experts;
    }
    std::optional<QString> replierListOnlineByPost(int postId) override {
        m_chat.calls << QStringLiteral("GetReplierListOnlineByPostID(%1)").arg(postId);
        return m_chat.repliers;
    }
    std::optional<QString> getMessage(int userId) override {
        m_chat.calls << QStringLiteral("GetMessage(%1)").arg(userId);
        if (m_chat.messages.isEmpty())
            return m_chat.messagesFallback;
        const QString answer = m_chat.messages.takeFirst();
        if (answer.isNull())
            return std::nullopt;
        return answer;
    }
    std::optional<bool> sendMessage(int from, int to, const QString& text) override {
        m_chat.calls << QStringLiteral("SendMessage(%1,%2,%3)").arg(from).arg(to).arg(text);
        if (m_chat.whileSending)
            m_chat.whileSending();
        return m_chat.sent;
    }
    std::optional<QString> userScores(int userId) override {
        m_chat.calls << QStringLiteral("GetUserScoresByUserID(%1)").arg(userId);
        return m_chat.scores;
    }

private:
    FakeChat& m_chat;
};

inline ChatServiceFactory FakeChat::factory() {
    return [this] { return std::make_unique<FakeChatService>(*this); };
}
