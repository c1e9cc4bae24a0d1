#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

/** @short The calls of the chat panel and the user information dialog.
 *
 * One object serves one user action. A call that failed answers std::nullopt. Implementations
 * that reach the network run each call through ServiceCall, so no call freezes the window.
 */
class ChatService {
public:
    virtual ~ChatService() = default;

    /// The contact list document of the online experts of a thread's forum.
    virtual std::optional<QString> expertListOnlineByPost(int postId) = 0;
    /// The contact list document of the online repliers of a thread.
    virtual std::optional<QString> replierListOnlineByPost(int postId) = 0;
    /// The message list document of the messages waiting for the user.
    virtual std::optional<QString> getMessage(int userId) = 0;
    /// The service's answer: false when it refused the message.
    virtual std::optional<bool> sendMessage(int from, int to, const QString& text) = 0;
    /// The score list document of the user, one record per forum.
    virtual std::optional<QString> userScores(int userId) = 0;
};

/// Creates the fresh service object of one user action.
using ChatServiceFactory = std::function<std::unique_ptr<ChatService>()>;

/// The factory the chat panel and dialogs use: the real service unless a test put in another.
ChatServiceFactory chatServices();
/// Puts in another factory; an empty one brings the real service back.
void setChatServices(ChatServiceFactory factory);
