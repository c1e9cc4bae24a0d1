/*
 * Carries out the forum requests over the service proxy, each inside ServiceCall::run with the
 * credential header set for the operation it calls. Paged lists come back as a ThreadPage whose
 * document and totalCount the proxy fills through pointers; new posts and replies come back as a
 * StoredPost. The four personal thread lists share one proxy signature, so personalList picks the
 * operation and the member pointer as a pair, keeping the header and the call in step.
 * forumServices and setForumServices let the factory of forum objects be replaced.
 */
#include "session/LumoraForumService.h"

#include "session/ServiceCall.h"

namespace {

using PageCall = int32_t (LumoraServices::*)(int, int, int, int, QString*, int*);

// The header operation and the proxy member it belongs to; both must name the same call.
struct PersonalList {
    LumoraOperation operation;
    PageCall call;
};

// Maps a list mode to its pair; Scored, ByColumn and any value outside the enumerators all fall
// back to the score list. ByColumn never arrives here from threadList, which handles it first.
PersonalList personalList(ThreadListMode mode) {
    switch (mode) {
    case ThreadListMode::MyQuestions:
        return {LumoraOperation::GetForumPostsByPostUserID,
                &LumoraServices::GetForumPostsByPostUserID};
    case ThreadListMode::ToAward:
        return {LumoraOperation::GetPostsByEndingUserID, &LumoraServices::GetPostsByEndingUserID};
    case ThreadListMode::MyReplies:
        return {LumoraOperation::GetForumPostsByReplyUserID,
                &LumoraServices::GetForumPostsByReplyUserID};
    case ThreadListMode::Scored:
    case ThreadListMode::ByColumn:
        break;
    }
    return {LumoraOperation::GetForumPostsByScoreUserID,
            &LumoraServices::GetForumPostsByScoreUserID};
}

// Function-local static, built on first use; empty until setForumServices installs a factory.
ForumServiceFactory& installedFactory() {
    static ForumServiceFactory factory;
    return factory;
}

} // namespace

std::optional<QString> LumoraForumService::expertListOnline(int forum) {
    return ServiceCall::run([&]() -> std::optional<QString> {
        m_services.fillCredentialHeader(LumoraOperation::GetExpertListOnline);
        QString document;
        if (m_services.GetExpertListOnline(forum, &document) < 0)
            return std::nullopt;
        return document;
    });
}

// columnId is read only for ByColumn and userId only for the personal lists; pageIndex goes to the
// server as given.
std::optional<ThreadPage> LumoraForumService::threadList(ThreadListMode mode, int columnId,
                                                         int userId, int pageIndex) {
    return ServiceCall::run([&]() -> std::optional<ThreadPage> {
        ThreadPage page;
        int32_t status = 0;
        if (mode == ThreadListMode::ByColumn) {
            m_services.fillCredentialHeader(LumoraOperation::GetForumPostListByColumn);
            status = m_services.GetForumPostListByColumn(columnId, kThreadPageSize, pageIndex,
                                                         &page.document, &page.totalCount);
        } else {
            const PersonalList list = personalList(mode);
            m_services.fillCredentialHeader(list.operation);
            // For MyReplies, for example, this calls GetForumPostsByReplyUserID with userId,
            // kThreadPageSize, pageIndex and kPersonalListGroup.
            status = (m_services.*list.call)(userId, kThreadPageSize, pageIndex, kPersonalListGroup,
                                             &page.document, &page.totalCount);
        }
        // One status check serves both branches; the page is returned with whatever the proxy
        // wrote into it.
        if (status < 0)
            return std::nullopt;
        return page;
    });
}

std::optional<ThreadPage> LumoraForumService::searchByTitle(int columnId, const QString& keyword,
                                                            int pageIndex) {
    return ServiceCall::run([&]() -> std::optional<ThreadPage> {
        m_services.fillCredentialHeader(LumoraOperation::GetSearchForumPostsByTitle);
        ThreadPage page;
        if (m_services.GetSearchForumPostsByTitle(columnId, keyword, kThreadPageSize, pageIndex,
                                                  &page.document, &page.totalCount) < 0)
            return std::nullopt;
        return page;
    });
}

std::optional<ThreadPage> LumoraForumService::searchByAuthor(int forum, const QString& author,
                                                             int pageIndex) {
    return ServiceCall::run([&]() -> std::optional<ThreadPage> {
        m_services.fillCredentialHeader(LumoraOperation::GetSearchForumPostsByAuthor);
        ThreadPage page;
        if (m_services.GetSearchForumPostsByAuthor(forum, author, kThreadPageSize, pageIndex,
                                                   &page.document, &page.totalCount) < 0)
            return std::nullopt;
        return page;
    });
}

// A search by ID answers a page like the other searches, its total coming from the server.
std::optional<ThreadPage> LumoraForumService::searchById(int postId) {
    return ServiceCall::run([&]() -> std::optional<ThreadPage> {
        m_services.fillCredentialHeader(LumoraOperation::GetSearchForumPostByID);
        ThreadPage page;
        if (m_services.GetSearchForumPostByID(postId, &page.document, &page.totalCount) < 0)
            return std::nullopt;
        return page;
    });
}

std::optional<QString> LumoraForumService::threadById(int postId) {
    return ServiceCall::run([&]() -> std::optional<QString> {
        m_services.fillCredentialHeader(LumoraOperation::GetForumPostByID);
        QString document;
        if (m_services.GetForumPostByID(postId, &document) < 0)
            return std::nullopt;
        return document;
    });
}

// nullopt only when the status is negative; a call that went through may still report stored as
// false, so a value here does not by itself mean the post was stored.
std::optional<StoredPost> LumoraForumService::createPost(int userId, const QString& title,
                                                         int columnId, int points,
                                                         const QString& content) {
    return ServiceCall::run([&]() -> std::optional<StoredPost> {
        m_services.fillCredentialHeader(LumoraOperation::CreatForumPost);
        StoredPost post;
        if (m_services.CreatForumPost(userId, title, columnId, points, content, &post.stored,
                                      &post.id) < 0)
            return std::nullopt;
        return post;
    });
}

// Same outcome rules as createPost, for a reply to postId.
std::optional<StoredPost> LumoraForumService::createReply(int postId, int userId, int columnId,
                                                          const QString& content) {
    return ServiceCall::run([&]() -> std::optional<StoredPost> {
        m_services.fillCredentialHeader(LumoraOperation::CreatForumReply);
        StoredPost reply;
        if (m_services.CreatForumReply(postId, userId, columnId, content, &reply.stored,
                                       &reply.id) < 0)
            return std::nullopt;
        return reply;
    });
}

// An empty installed factory tests false, so the default one, building a LumoraForumService per
// call, is used until a non-empty one is set.
ForumServiceFactory forumServices() {
    if (const ForumServiceFactory& installed = installedFactory())
        return installed;
    return [] { return std::make_unique<LumoraForumService>(); };
}

void setForumServices(ForumServiceFactory factory) {
    installedFactory() = std::move(factory);
}
