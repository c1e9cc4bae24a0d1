#pragma once

#include "Database.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

/** An account as it is created. */
struct NewUser {
    std::string name;
    std::string email;
    std::string passwordHash;
    std::string token;
    std::string nick;
    int sex = 0;
    int face = 1;
    std::string trueName;
    std::string address;
    std::string phone;
    std::string leader;
    std::string machineId;
    std::int64_t points = 0;
    std::int64_t credit = 0;
    int role = 0;
    std::int64_t createdAt = 0;
    std::int64_t onlineUntil = 0;
};

/// A stored account: what it was created with, plus what the forum keeps about it.
struct UserRecord : NewUser {
    std::int64_t id = 0;
    std::int64_t askCount = 0;
    std::int64_t replyCount = 0;
    int level = 1;
};

/** One row of a thread list. */
struct ThreadRow {
    std::int64_t id = 0;
    std::string title;
    std::string author;
    std::int64_t points = 0;
    std::int64_t replies = 0;
    std::int64_t postedAt = 0;
    int columnId = 0;
};

struct ThreadPage {
    std::vector<ThreadRow> rows;
    std::int64_t total = 0;
};

struct ThreadDetail {
    std::int64_t id = 0;
    int columnId = 0;
    std::int64_t userId = 0;
    std::int64_t points = 0;
    std::int64_t replyCount = 0;
    std::string authorName;
    std::string authorNick;
    std::int64_t postedAt = 0;
    bool ended = false;
    std::int64_t endedAt = 0;
    std::string title;
    std::string content;
    int authorFace = 1;
    std::int64_t authorCredit = 0;
    int authorLevel = 1;
    std::int64_t awardedPoints = 0;
    std::int64_t lastReplyAt = 0;
};

struct ReplyRecord {
    std::int64_t id = 0;
    std::int64_t threadId = 0;
    std::int64_t userId = 0;
    std::string userName;
    std::string nick;
    std::string content;
    std::int64_t postedAt = 0;
    std::int64_t awarded = 0; // points this replier received in the thread
};

struct ReplyPage {
    std::vector<ReplyRecord> rows;
    std::int64_t total = 0;
};

/** A person in a list: expert, contact or online user. */
struct PersonRecord {
    std::int64_t id = 0;
    std::string name;
    std::string nick;
    int face = 1;
    std::int64_t credit = 0;
    int level = 1;
    int specialty = 0;
    std::int64_t points = 0;
};

struct PersonPage {
    std::vector<PersonRecord> rows;
    std::int64_t total = 0;
};

struct MessageRecord {
    std::int64_t fromId = 0;
    std::string text;
    std::string fromName;
    std::string fromNick;
    int fromFace = 1;
    std::int64_t fromCredit = 0;
    std::int64_t sentAt = 0;
};

struct ScoreRecord {
    int forumId = 0;
    std::int64_t score = 0;
    int level = 1;
};

/** A question as it is written; createThread checks the rules before writing one. */
struct NewThread {
    int columnId = 0;
    std::int64_t userId = 0;
    std::string title;
    std::string content;
    int points = 0;
    std::int64_t postedAt = 0;
};

struct PostOutcome {
    bool stored = false;
    std::int64_t id = 0;
};

enum class AwardOutcome {
    Done,
    NoThread,
    NotAsker,
    AlreadyEnded,
    NotReplier,
    BadPoints,
    OverAward,
    Failed,
};

/** @short The forum's data and rules on one connection; every statement is prepared. */
class ForumStore {
public:
    explicit ForumStore(Connection& connection);

    std::optional<UserRecord> userByName(const std::string& name);
    std::optional<UserRecord> userById(std::int64_t id);
    bool userExistsByName(const std::string& name);
    bool userExistsByEmail(const std::string& email);
    std::int64_t userCount();
    std::optional<std::int64_t> createUser(const NewUser& user);
    bool makeExpert(std::int64_t userId, int columnId);
    bool addScore(std::int64_t userId, int forumId, std::int64_t score);

    /** Marks a user online until the given time (0 signs him off). */
    bool setOnlineUntil(std::int64_t userId, std::int64_t until, const std::string* ipAddress);
    /** Extends an online user's presence; does nothing for users who signed off. */
    void touch(std::int64_t userId, std::int64_t now);
    PersonPage onlineUsers(std::int64_t now, int pageSize, int pageIndex);

    ThreadPage threadsByColumn(int columnId, int pageSize, int pageIndex);
    ThreadPage threadsPostedBy(std::int64_t userId, int pageSize, int pageIndex);
    ThreadPage threadsRepliedBy(std::int64_t userId, int pageSize, int pageIndex);
    ThreadPage threadsScoredBy(std::int64_t userId, int pageSize, int pageIndex);
    ThreadPage threadsToEnd(std::int64_t userId, int pageSize, int pageIndex);
    ThreadPage searchByTitle(int columnId, const std::string& keyword, int pageSize, int pageIndex);
    ThreadPage searchByAuthor(const std::string& author, int pageSize, int pageIndex);
    ThreadPage threadAsList(std::int64_t threadId);
    std::optional<ThreadDetail> thread(std::int64_t threadId);

    PostOutcome createThread(std::int64_t userId, int columnId, const std::string& title,
                             int points, const std::string& content, std::int64_t now);
    PostOutcome createReply(std::int64_t threadId, std::int64_t userId, const std::string& content,
                            std::int64_t now);
    ReplyPage replies(std::int64_t threadId, int pageSize, int pageIndex);

    std::vector<PersonRecord> onlineExpertsOfForum(int forumId, std::int64_t now, int limit);
    std::vector<PersonRecord> onlineExpertsForThread(std::int64_t threadId, std::int64_t now,
                                                     int limit);
    std::vector<PersonRecord> onlineRepliersOfThread(std::int64_t threadId, std::int64_t now,
                                                     int limit);

    bool sendMessage(std::int64_t from, std::int64_t to, const std::string& text, std::int64_t now);
    /** The oldest waiting messages, at most limit; they count as delivered afterwards. */
    std::optional<std::vector<MessageRecord>> takeMessages(std::int64_t userId, int limit);

    std::vector<ScoreRecord> scores(std::int64_t userId);

    /** Shares the question's points among its repliers (user ID to points). */
    AwardOutcome award(std::int64_t threadId, std::int64_t askerId,
                       const std::map<std::int64_t, std::int64_t>& pointsByReplier,
                       std::int64_t now);

    // The rows themselves. These writers keep the stored counters right (the column's thread
    // count and sequence, the asker's and the thread's counts) but check no rule and open no
    // transaction: the operations above call them inside theirs, and so does the seed, which
    // writes a forum's history as it is.

    /** Appends the question to its column; its ID, or nothing when it could not be written. */
    std::optional<std::int64_t> insertThread(const NewThread& thread);
    std::optional<std::int64_t> insertReply(std::int64_t threadId, std::int64_t userId,
                                            const std::string& content, std::int64_t postedAt);
    bool insertMessage(std::int64_t from, std::int64_t to, const std::string& text,
                       std::int64_t sentAt);
    /** Notes the points a replier received; paying them is the caller's business. */
    bool recordAward(std::int64_t threadId, std::int64_t userId, std::int64_t points,
                     std::int64_t at);
    bool closeThread(std::int64_t threadId, std::int64_t at);

private:
    std::optional<UserRecord> readUser(Statement& statement);
    ThreadPage pagedThreads(const char* countSql, const char* rowsSql, std::int64_t key,
                            int pageSize, int pageIndex);

    Connection& m_db;
};

} // namespace lumora
