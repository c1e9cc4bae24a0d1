/*
 * Test double for the forum service. FakeForum holds the scripted answers and a shared call log,
 * and its factory hands out FakeForumService objects. Each object logs every call as a short text
 * that includes all of its arguments, then returns the matching field. Thread lists are looked up
 * per page in a map, and pages that are not listed fall back to one default. All three searches
 * share a single answer.
 */
#pragma once

#include "QtPrinters.h"
#include "session/ForumService.h"

#include <QStringList>

#include <map>
#include <optional>

/// Scripted answers of the forum calls, with a log of every call made.
struct FakeForum {
    // Answer for every GetExpertListOnline call, whatever the forum number.
    std::optional<QString> experts = QStringLiteral("<NewDataSet/>");
    /// Thread pages by "mode/column/page"; calls not listed answer listFallback.
    std::map<QString, std::optional<ThreadPage>> pages;
    // Returned for any thread list whose key is not in pages, so tests that do not care about
    // listing get an empty page.
    std::optional<ThreadPage> listFallback = ThreadPage{QStringLiteral("<NewDataSet/>"), 0};
    // A single answer serves by-title, by-author and by-id searches alike, so a test that must
    // tell them apart reads calls.
    std::optional<ThreadPage> search = ThreadPage{QStringLiteral("<NewDataSet/>"), 0};
    std::optional<QString> thread = QStringLiteral("<NewDataSet/>");
    // Both post and reply default to a stored result, so creation succeeds unless a test overrides
    // it.
    std::optional<StoredPost> post = StoredPost{true, 1};
    std::optional<StoredPost> reply = StoredPost{true, 1};

    QStringList calls;

    ForumServiceFactory factory();
};

/** @short Forwards to FakeForum; one object per user action, like the real service. */
class FakeForumService : public ForumService {
public:
    explicit FakeForumService(FakeForum& forum)
        : m_forum(forum) {}

    std::optional<QString> expertListOnline(int forum) override {
        m_forum.calls << QStringLiteral("GetExpertListOnline(%1)").arg(forum);
        return m_forum.experts;
    }
    // The enum is logged and keyed by its integer value, so map keys in tests must use the same
    // numbers.
    std::optional<ThreadPage> threadList(ThreadListMode mode, int columnId, int userId,
                                         int pageIndex) override {
        const int m = static_cast<int>(mode);
        m_forum.calls
            << QStringLiteral("List(%1,%2,%3,%4)").arg(m).arg(columnId).arg(userId).arg(pageIndex);
        // userId is left out of the key, so every user sees the same scripted page. Example: a
        // mode whose integer value is 1, column 3 and page 0 look up "1/3/0".
        const auto found =
            m_forum.pages.find(QStringLiteral("%1/%2/%3").arg(m).arg(columnId).arg(pageIndex));
        return found == m_forum.pages.end() ? m_forum.listFallback : found->second;
    }
    std::optional<ThreadPage> searchByTitle(int columnId, const QString& keyword,
                                            int pageIndex) override {
        m_forum.calls
            << QStringLiteral("ByTitle(%1,%2,%3)").arg(columnId).arg(keyword).arg(pageIndex);
        return m_forum.search;
    }
    std::optional<ThreadPage> searchByAuthor(int forum, const QString& author,
                                             int pageIndex) override {
        m_forum.calls << QStringLiteral("ByAuthor(%1,%2,%3)").arg(forum).arg(author).arg(pageIndex);
        return m_forum.search;
    }
    std::optional<ThreadPage> searchById(int postId) override {
        m_forum.calls << QStringLiteral("ById(%1)").arg(postId);
        return m_forum.search;
    }
    std::optional<QString> threadById(int postId) override {
        m_forum.calls << QStringLiteral("Thread(%1)").arg(postId);
        return m_forum.thread;
    }
    std::optional<StoredPost> createPost(int userId, const QString& title, int columnId, int points,
                                         const QString& content) override {
        // The whole title and content go into the log line, so a test can match the exact text the
        // code under test sent.
        m_forum.calls << QStringLiteral("Post(%1,%2,%3,%4,%5)")
                             .arg(userId)
                             .arg(title)
                             .arg(columnId)
                             .arg(points)
                             .arg(content);
        return m_forum.post;
    }
    std::optional<StoredPost> createReply(int postId, int userId, int columnId,
                                          const QString& content) override {
        m_forum.calls << QStringLiteral("Reply(%1,%2,%3,%4)")
                             .arg(postId)
                             .arg(userId)
                             .arg(columnId)
                             .arg(content);
        return m_forum.reply;
    }

private:
    FakeForum& m_forum;
};

// The returned lambda refers back to this FakeForum, so the struct must outlive the factory and
// its objects.
inline ForumServiceFactory FakeForum::factory() {
    return [this] { return std::make_unique<FakeForumService>(*this); };
}
