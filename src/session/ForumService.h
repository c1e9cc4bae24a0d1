#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

/// What a forum panel's thread list shows; the values are the list modes of the panels.
enum class ThreadListMode : int {
    ByColumn = 1,
    MyQuestions = 2,
    ToAward = 3,
    MyReplies = 4,
    Scored = 5,
};

/// One page of a thread list: the thread list document and the number of all threads.
struct ThreadPage {
    QString document;
    int totalCount = 0;
};

/// The answer to storing a question or a reply.
struct StoredPost {
    bool stored = false;
    int id = 0; ///< the new thread's or reply's number
};

/** @short The forum calls of the panels and the question and reply dialogs.
 *
 * One object serves one user action. A call that failed answers std::nullopt. Every list
 * asks for kThreadPageSize threads a page. Implementations that reach the network run each
 * call through ServiceCall, so no call freezes the window.
 */
class ForumService {
public:
    static constexpr int kThreadPageSize = 15;
    /// The group of the personal lists, the same in every forum.
    static constexpr int kPersonalListGroup = 1;
    /// The forumID of every author search.
    static constexpr int kAuthorSearchForum = 1;

    virtual ~ForumService() = default;

    /// The expert list document of the forum's online experts.
    virtual std::optional<QString> expertListOnline(int forum) = 0;
    /// A column's threads (mode ByColumn, columnId) or one of the user's own lists (userId).
    virtual std::optional<ThreadPage> threadList(ThreadListMode mode, int columnId, int userId,
                                                 int pageIndex) = 0;
    /// Threads of one column (1 to 41) whose title holds the key word; an empty key word
    /// lists the whole column.
    virtual std::optional<ThreadPage> searchByTitle(int columnId, const QString& keyword,
                                                    int pageIndex) = 0;
    /// Threads of the named author in all forums; the forum sent along is always
    /// kAuthorSearchForum.
    virtual std::optional<ThreadPage> searchByAuthor(int forum, const QString& author,
                                                     int pageIndex) = 0;
    virtual std::optional<ThreadPage> searchById(int postId) = 0;
    /// The thread document of one thread.
    virtual std::optional<QString> threadById(int postId) = 0;
    virtual std::optional<StoredPost> createPost(int userId, const QString& title, int columnId,
                                                 int points, const QString& content) = 0;
    virtual std::optional<StoredPost> createReply(int postId, int userId, int columnId,
                                                  const QString& content) = 0;
};

/// Creates the fresh service object of one user action.
using ForumServiceFactory = std::function<std::unique_ptr<ForumService>()>;

/// The factory the panels and dialogs use: the real service unless a test put in another.
ForumServiceFactory forumServices();
/// Puts in another factory; an empty one brings the real service back.
void setForumServices(ForumServiceFactory factory);
