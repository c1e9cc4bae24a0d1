/*
 * Declares the forum service that forumServices builds by default: each override is one proxy
 * request carried out through ServiceCall::run, and the object owns the proxy it uses, so a
 * sequence of calls on one object goes over the same proxy.
 */
#pragma once

#include "service/LumoraServices.h"
#include "session/ForumService.h"

/** @short The forum calls over one fresh service proxy, each run off the GUI thread. */
class LumoraForumService : public ForumService {
public:
    LumoraForumService() = default;

    std::optional<QString> expertListOnline(int forum) override;
    std::optional<ThreadPage> threadList(ThreadListMode mode, int columnId, int userId,
                                         int pageIndex) override;
    std::optional<ThreadPage> searchByTitle(int columnId, const QString& keyword,
                                            int pageIndex) override;
    std::optional<ThreadPage> searchByAuthor(int forum, const QString& author,
                                             int pageIndex) override;
    std::optional<ThreadPage> searchById(int postId) override;
    std::optional<QString> threadById(int postId) override;
    std::optional<StoredPost> createPost(int userId, const QString& title, int columnId, int points,
                                         const QString& content) override;
    std::optional<StoredPost> createReply(int postId, int userId, int columnId,
                                          const QString& content) override;

private:
    /* Built with the object; every call of this object goes through it. */
    LumoraServices m_services;
};
