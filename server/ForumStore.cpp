/*
 * Serves every forum read and write the server needs from one SQLite connection: users, presence,
 * threads, replies, messages, per-forum scores and awards. Each method prepares a statement, binds
 * its ?N parameters and steps the rows into records; the paged lists first count their total, then
 * fetch one page. Writes that touch several tables (posting, replying, taking messages, awarding)
 * open a Transaction and return early without committing when any step fails. insertThread keeps a
 * per-column thread counter that hands out gapless seq numbers, and threadsByColumn turns a page
 * request into a seq range on that counter.
 */
#include "ForumStore.h"

#include "Catalogue.h"
#include "Rules.h"

#include <algorithm>

namespace lumora {

namespace {

// The column order matches the indexes readUser reads, 0 to 19. The last column is the user's
// score summed over all forums, 0 when none. The trailing space lets a WHERE clause be appended
// directly.
constexpr char kUserColumns[] =
    "SELECT id, name, email, password_hash, token, nick, sex, face, true_name, address, "
    "phone, leader, points, credit, role, ask_count, reply_count, created_at, online_until, "
    "(SELECT COALESCE(SUM(score), 0) FROM scores WHERE scores.user_id = users.id) "
    "FROM users ";

// A macro rather than a constant, so it joins adjacent string literals at compile time. The column
// order matches readThreadRows. The join on users means the author column is the poster's name.
#define THREAD_ROW_COLUMNS                                                                         \
    "SELECT t.id, t.title, u.name, t.points, t.reply_count, t.posted_at, t.column_id "             \
    "FROM threads t JOIN users u ON u.id = t.user_id "

// The column order matches readPeople. The specialty column is the user's expert column, or 0 for
// a non-expert. There is no FROM here, so each caller supplies its own table source, aliasing
// users as u.
#define PERSON_COLUMNS                                                                             \
    "SELECT u.id, u.name, u.nick, u.face, u.credit, "                                              \
    "(SELECT COALESCE(SUM(score), 0) FROM scores WHERE scores.user_id = u.id), "                   \
    "COALESCE((SELECT column_id FROM experts WHERE experts.user_id = u.id), 0), u.points "

// Gives the rows skipped before a 1-based page: pageSize 20, pageIndex 3 gives 40. Both operands
// are widened to 64 bits before multiplying, so large inputs do not overflow int.
std::int64_t offsetOf(int pageSize, int pageIndex) {
    return static_cast<std::int64_t>(pageSize) * (static_cast<std::int64_t>(pageIndex) - 1);
}

// Appends to rows rather than replacing them. It steps until the statement yields no more rows.
void readThreadRows(Statement& statement, std::vector<ThreadRow>& rows) {
    while (statement.step()) {
        ThreadRow row;
        row.id = statement.integer(0);
        row.title = statement.text(1);
        row.author = statement.text(2);
        row.points = statement.integer(3);
        row.replies = statement.integer(4);
        row.postedAt = statement.integer(5);
        row.columnId = static_cast<int>(statement.integer(6));
        rows.push_back(std::move(row));
    }
}

// The level is not stored; it is computed from the summed score in column 5.
std::vector<PersonRecord> readPeople(Statement& statement) {
    std::vector<PersonRecord> people;
    while (statement.step()) {
        PersonRecord person;
        person.id = statement.integer(0);
        person.name = statement.text(1);
        person.nick = statement.text(2);
        person.face = static_cast<int>(statement.integer(3));
        person.credit = statement.integer(4);
        person.level = levelForScore(statement.integer(5));
        person.specialty = static_cast<int>(statement.integer(6));
        person.points = statement.integer(7);
        people.push_back(std::move(person));
    }
    return people;
}

// Escapes the LIKE wildcards so a key word matches only itself.
std::string likePattern(const std::string& keyword) {
    // The pattern is wrapped in % so the key word may appear anywhere in the title. For example,
    // "50%_off" becomes "%50\%\_off%", with backslash as the escape that searchByTitle names in
    // its ESCAPE clause. An empty key word gives "%%", which matches every title.
    std::string pattern = "%";
    for (char c : keyword) {
        // The backslash itself is escaped too. Otherwise a user's backslash would escape the
        // character after it.
        if (c == '%' || c == '_' || c == '\\') {
            pattern += '\\';
        }
        pattern += c;
    }
    pattern += '%';
    return pattern;
}

} // namespace

// Only a reference to the connection is kept, so the connection must outlive the store.
ForumStore::ForumStore(Connection& connection)
    : m_db(connection) {}

// Only the first row is read. A statement that yields no row gives nullopt. The indexes are tied
// to the column order of kUserColumns.
std::optional<UserRecord> ForumStore::readUser(Statement& statement) {
    if (!statement.step()) {
        return std::nullopt;
    }
    UserRecord user;
    user.id = statement.integer(0);
    user.name = statement.text(1);
    user.email = statement.text(2);
    user.passwordHash = statement.text(3);
    user.token = statement.text(4);
    user.nick = statement.text(5);
    user.sex = static_cast<int>(statement.integer(6));
    user.face = static_cast<int>(statement.integer(7));
    user.trueName = statement.text(8);
    user.address = statement.text(9);
    user.phone = statement.text(10);
    user.leader = statement.text(11);
    user.points = statement.integer(12);
    user.credit = statement.integer(13);
    user.role = static_cast<int>(statement.integer(14));
    user.askCount = statement.integer(15);
    user.replyCount = statement.integer(16);
    user.createdAt = statement.integer(17);
    user.onlineUntil = statement.integer(18);
    user.level = levelForScore(statement.integer(19));
    return user;
}

std::optional<UserRecord> ForumStore::userByName(const std::string& name) {
    // kUserColumns ends with "FROM users ", so the WHERE clause is concatenated straight on.
    auto statement = m_db.prepare(std::string(kUserColumns) + "WHERE name = ?1");
    statement.bind(1, name);
    return readUser(statement);
}

std::optional<UserRecord> ForumStore::userById(std::int64_t id) {
    auto statement = m_db.prepare(std::string(kUserColumns) + "WHERE id = ?1");
    statement.bind(1, id);
    return readUser(statement);
}

bool ForumStore::userExistsByName(const std::string& name) {
    // One matching row is enough, so step() returning true means the name is taken.
    auto statement = m_db.prepare("SELECT 1 FROM users WHERE name = ?1");
    statement.bind(1, name);
    return statement.step();
}

bool ForumStore::userExistsByEmail(const std::string& email) {
    auto statement = m_db.prepare("SELECT 1 FROM users WHERE email = ?1");
    statement.bind(1, email);
    return statement.step();
}

std::int64_t ForumStore::userCount() {
    auto statement = m_db.prepare("SELECT COUNT(*) FROM users");
    // Gives 0 when the count cannot be stepped.
    return statement.step() ? statement.integer(0) : 0;
}

// Binds the 17 values in the column order of the INSERT, widening the int fields to 64 bits for
// bind. It returns the new row id, or nullopt when the insert fails. machine_id is written here
// but is not among the columns kUserColumns reads back.
std::optional<std::int64_t> ForumStore::createUser(const NewUser& user) {
    auto statement = m_db.prepare(
        "INSERT INTO users (name, email, password_hash, token, nick, sex, face, true_name, "
        "address, phone, leader, machine_id, points, credit, role, created_at, online_until) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)");
    statement.bind(1, user.name)
        .bind(2, user.email)
        .bind(3, user.passwordHash)
        .bind(4, user.token)
        .bind(5, user.nick)
        .bind(6, std::int64_t{user.sex})
        .bind(7, std::int64_t{user.face})
        .bind(8, user.trueName)
        .bind(9, user.address)
        .bind(10, user.phone)
        .bind(11, user.leader)
        .bind(12, user.machineId)
        .bind(13, user.points)
        .bind(14, user.credit)
        .bind(15, std::int64_t{user.role})
        .bind(16, user.createdAt)
        .bind(17, user.onlineUntil);
    if (!statement.run()) {
        return std::nullopt;
    }
    return m_db.lastInsertId();
}

bool ForumStore::makeExpert(std::int64_t userId, int columnId) {
    // INSERT OR REPLACE makes a row that conflicts on a unique key replace the old one instead of
    // failing. The forum is derived from the column through forumOfColumn.
    auto statement = m_db.prepare(
        "INSERT OR REPLACE INTO experts (user_id, column_id, forum_id) VALUES (?1, ?2, ?3)");
    statement.bind(1, userId)
        .bind(2, std::int64_t{columnId})
        .bind(3, std::int64_t{forumOfColumn(columnId)});
    return statement.run();
}

bool ForumStore::addScore(std::int64_t userId, int forumId, std::int64_t score) {
    // Upserts one row per user and forum: the first call inserts the score, later ones add to it,
    // so 10 and then 5 leave 15. ON CONFLICT needs a unique index on (user_id, forum_id) to name.
    auto statement = m_db.prepare(
        "INSERT INTO scores (user_id, forum_id, score) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (user_id, forum_id) DO UPDATE SET score = score + excluded.score");
    statement.bind(1, userId).bind(2, std::int64_t{forumId}).bind(3, score);
    return statement.run();
}

bool ForumStore::setOnlineUntil(std::int64_t userId, std::int64_t until,
                                const std::string* ipAddress) {
    // A null address leaves the stored ip_address untouched. Both branches succeed only when
    // exactly one row changed, so an unknown id returns false.
    if (ipAddress != nullptr) {
        auto statement =
            m_db.prepare("UPDATE users SET online_until = ?2, ip_address = ?3 WHERE id = ?1");
        statement.bind(1, userId).bind(2, until).bind(3, *ipAddress);
        // sqlite3_changes counts the rows changed by the latest statement on this connection, so
        // it must be read right after run().
        return statement.run() && sqlite3_changes(m_db.handle()) == 1;
    }
    auto statement = m_db.prepare("UPDATE users SET online_until = ?2 WHERE id = ?1");
    statement.bind(1, userId).bind(2, until);
    return statement.run() && sqlite3_changes(m_db.handle()) == 1;
}

void ForumStore::touch(std::int64_t userId, std::int64_t now) {
    // Only the last few minutes of presence are renewed, so most calls write nothing.
    auto statement =
        m_db.prepare("UPDATE users SET online_until = ?2 + ?3 "
                     "WHERE id = ?1 AND online_until > ?2 AND online_until < ?2 + ?3 - 300");
    statement.bind(1, userId).bind(2, now).bind(3, kOnlineExpirySeconds);
    // The result is ignored; a failed renewal just keeps the earlier expiry.
    statement.run();
}

PersonPage ForumStore::onlineUsers(std::int64_t now, int pageSize, int pageIndex) {
    PersonPage page;
    // The total counts everyone whose presence extends past now, independent of the page asked
    // for.
    auto count = m_db.prepare("SELECT COUNT(*) FROM users WHERE online_until > ?1");
    count.bind(1, now);
    page.total = count.step() ? count.integer(0) : 0;
    // Ordering by id keeps each user on the same page from one request to the next.
    auto statement = m_db.prepare(PERSON_COLUMNS "FROM users u WHERE u.online_until > ?1 "
                                                 "ORDER BY u.id LIMIT ?2 OFFSET ?3");
    statement.bind(1, now).bind(2, std::int64_t{pageSize}).bind(3, offsetOf(pageSize, pageIndex));
    page.rows = readPeople(statement);
    return page;
}

ThreadPage ForumStore::threadsByColumn(int columnId, int pageSize, int pageIndex) {
    ThreadPage page;
    // The total comes from the column's counter, not a COUNT over threads. It is 0 when the column
    // has no counter row yet.
    auto count = m_db.prepare("SELECT thread_count FROM column_counts WHERE column_id = ?1");
    count.bind(1, std::int64_t{columnId});
    page.total = count.step() ? count.integer(0) : 0;
    // Threads carry a dense per-column sequence number, so any page is an index range.
    const std::int64_t high = page.total - offsetOf(pageSize, pageIndex);
    // A page past the end returns the total with no rows, without querying threads.
    if (high < 1) {
        return page;
    }
    const std::int64_t low = std::max<std::int64_t>(1, high - pageSize + 1);
    // Descending seq puts the newest thread first. The range yields a full page only while the seq
    // values in the column have no gaps.
    auto statement =
        m_db.prepare(THREAD_ROW_COLUMNS "WHERE t.column_id = ?1 AND t.seq BETWEEN ?2 AND ?3 "
                                        "ORDER BY t.seq DESC");
    statement.bind(1, std::int64_t{columnId}).bind(2, low).bind(3, high);
    readThreadRows(statement, page.rows);
    return page;
}

// A shared helper for the keyed lists. countSql binds the key at ?1; rowsSql binds the key at ?1,
// the limit at ?2 and the offset at ?3.
ThreadPage ForumStore::pagedThreads(const char* countSql, const char* rowsSql, std::int64_t key,
                                    int pageSize, int pageIndex) {
    ThreadPage page;
    auto count = m_db.prepare(countSql);
    count.bind(1, key);
    page.total = count.step() ? count.integer(0) : 0;
    // Skips the row query once the offset reaches the total: with 40 threads and pageSize 20, page
    // 3 has offset 40 and comes back empty.
    if (offsetOf(pageSize, pageIndex) >= page.total) {
        return page;
    }
    auto statement = m_db.prepare(rowsSql);
    statement.bind(1, key).bind(2, std::int64_t{pageSize}).bind(3, offsetOf(pageSize, pageIndex));
    readThreadRows(statement, page.rows);
    return page;
}

ThreadPage ForumStore::threadsPostedBy(std::int64_t userId, int pageSize, int pageIndex) {
    // Lists the user's own threads, newest id first.
    return pagedThreads("SELECT COUNT(*) FROM threads WHERE user_id = ?1",
                        THREAD_ROW_COLUMNS "WHERE t.user_id = ?1 ORDER BY t.id DESC "
                                           "LIMIT ?2 OFFSET ?3",
                        userId, pageSize, pageIndex);
}

ThreadPage ForumStore::threadsRepliedBy(std::int64_t userId, int pageSize, int pageIndex) {
    // COUNT DISTINCT and the IN subquery both count a thread once, however many times the user
    // replied to it.
    return pagedThreads("SELECT COUNT(DISTINCT thread_id) FROM replies WHERE user_id = ?1",
                        THREAD_ROW_COLUMNS
                        "WHERE t.id IN (SELECT thread_id FROM replies WHERE user_id = ?1) "
                        "ORDER BY t.id DESC LIMIT ?2 OFFSET ?3",
                        userId, pageSize, pageIndex);
}

ThreadPage ForumStore::threadsScoredBy(std::int64_t userId, int pageSize, int pageIndex) {
    // Only awards with positive points count. Zero-point entries never create an award row, since
    // award() skips them.
    return pagedThreads("SELECT COUNT(*) FROM awards WHERE user_id = ?1 AND points > 0",
                        THREAD_ROW_COLUMNS "WHERE t.id IN (SELECT thread_id FROM awards "
                                           "WHERE user_id = ?1 AND points > 0) "
                                           "ORDER BY t.id DESC LIMIT ?2 OFFSET ?3",
                        userId, pageSize, pageIndex);
}

ThreadPage ForumStore::threadsToEnd(std::int64_t userId, int pageSize, int pageIndex) {
    // Lists the user's threads that are still open (ended = 0), newest first.
    return pagedThreads("SELECT COUNT(*) FROM threads WHERE user_id = ?1 AND ended = 0",
                        THREAD_ROW_COLUMNS "WHERE t.user_id = ?1 AND t.ended = 0 "
                                           "ORDER BY t.id DESC LIMIT ?2 OFFSET ?3",
                        userId, pageSize, pageIndex);
}

ThreadPage ForumStore::searchByTitle(int columnId, const std::string& keyword, int pageSize,
                                     int pageIndex) {
    ThreadPage page;
    // SQLite's LIKE ignores ASCII case by default, so the search does too.
    const std::string pattern = likePattern(keyword);
    auto count = m_db.prepare("SELECT COUNT(*) FROM threads "
                              "WHERE column_id = ?1 AND title LIKE ?2 ESCAPE '\\'");
    count.bind(1, std::int64_t{columnId}).bind(2, pattern);
    page.total = count.step() ? count.integer(0) : 0;
    if (offsetOf(pageSize, pageIndex) >= page.total) {
        return page;
    }
    // This query takes four parameters, with the pattern at ?2, so it cannot reuse pagedThreads'
    // fixed layout. Results come newest first by per-column seq.
    auto statement =
        m_db.prepare(THREAD_ROW_COLUMNS "WHERE t.column_id = ?1 AND t.title LIKE ?2 ESCAPE '\\' "
                                        "ORDER BY t.seq DESC LIMIT ?3 OFFSET ?4");
    statement.bind(1, std::int64_t{columnId})
        .bind(2, pattern)
        .bind(3, std::int64_t{pageSize})
        .bind(4, offsetOf(pageSize, pageIndex));
    readThreadRows(statement, page.rows);
    return page;
}

ThreadPage ForumStore::searchByAuthor(const std::string& author, int pageSize, int pageIndex) {
    // An unknown author gives an empty page with a total of 0.
    const auto user = userByName(author);
    if (!user) {
        return {};
    }
    return threadsPostedBy(user->id, pageSize, pageIndex);
}

// Wraps a single thread in the page shape; the total is 1 when the thread exists and 0 otherwise.
ThreadPage ForumStore::threadAsList(std::int64_t threadId) {
    ThreadPage page;
    auto statement = m_db.prepare(THREAD_ROW_COLUMNS "WHERE t.id = ?1");
    statement.bind(1, threadId);
    readThreadRows(statement, page.rows);
    page.total = static_cast<std::int64_t>(page.rows.size());
    return page;
}

std::optional<ThreadDetail> ForumStore::thread(std::int64_t threadId) {
    // Besides the stored fields, this computes three derived values: the author's summed score
    // (turned into a level), the points already awarded on the thread, and the latest reply time,
    // each 0 when there are none.
    auto statement = m_db.prepare(
        "SELECT t.id, t.column_id, t.user_id, t.points, t.reply_count, u.name, u.nick, "
        "t.posted_at, t.ended, t.ended_at, t.title, t.content, u.face, u.credit, "
        "(SELECT COALESCE(SUM(score), 0) FROM scores WHERE scores.user_id = u.id), "
        "(SELECT COALESCE(SUM(points), 0) FROM awards WHERE awards.thread_id = t.id), "
        "(SELECT COALESCE(MAX(posted_at), 0) FROM replies WHERE replies.thread_id = t.id) "
        "FROM threads t JOIN users u ON u.id = t.user_id WHERE t.id = ?1");
    statement.bind(1, threadId);
    if (!statement.step()) {
        return std::nullopt;
    }
    ThreadDetail detail;
    detail.id = statement.integer(0);
    detail.columnId = static_cast<int>(statement.integer(1));
    detail.userId = statement.integer(2);
    detail.points = statement.integer(3);
    detail.replyCount = statement.integer(4);
    detail.authorName = statement.text(5);
    detail.authorNick = statement.text(6);
    detail.postedAt = statement.integer(7);
    detail.ended = statement.integer(8) != 0;
    detail.endedAt = statement.integer(9);
    detail.title = statement.text(10);
    detail.content = statement.text(11);
    detail.authorFace = static_cast<int>(statement.integer(12));
    detail.authorCredit = statement.integer(13);
    detail.authorLevel = levelForScore(statement.integer(14));
    detail.awardedPoints = statement.integer(15);
    detail.lastReplyAt = statement.integer(16);
    return detail;
}

PostOutcome ForumStore::createThread(std::int64_t userId, int columnId, const std::string& title,
                                     int points, const std::string& content, std::int64_t now) {
    // The user is read inside the transaction, so the balance check and the deduction below see
    // the same row.
    Transaction transaction(m_db);
    const auto user = userById(userId);
    // Any failed check returns a default PostOutcome. The points must lie between the question
    // limits and within the asker's balance, and the asker's credit must reach the minimum for
    // asking.
    if (!transaction.active() || !user || findColumn(columnId) == nullptr ||
        points < kMinQuestionPoints || points > kMaxQuestionPoints || points > user->points ||
        user->credit < kMinCreditToAsk) {
        return {};
    }
    // insertThread also advances the column counter and the user's ask_count, all inside this
    // transaction.
    const auto threadId = insertThread({columnId, userId, title, content, points, now});
    if (!threadId) {
        return {};
    }
    // The question's points are taken from the asker up front. award() later returns whatever the
    // asker did not give away.
    auto reserve = m_db.prepare("UPDATE users SET points = points - ?2 WHERE id = ?1");
    reserve.bind(1, userId).bind(2, std::int64_t{points});
    if (!reserve.run() || !transaction.commit()) {
        return {};
    }
    return {true, *threadId};
}

PostOutcome ForumStore::createReply(std::int64_t threadId, std::int64_t userId,
                                    const std::string& content, std::int64_t now) {
    Transaction transaction(m_db);
    const auto question = thread(threadId);
    // Replies are refused on an ended thread, a missing thread or an unknown user.
    if (!transaction.active() || !question || question->ended || !userById(userId)) {
        return {};
    }
    const auto replyId = insertReply(threadId, userId, content, now);
    if (!replyId) {
        return {};
    }
    // Answering one's own question counts as a reply but earns nothing.
    if (userId != question->userId) {
        // A reply to someone else's thread pays a fixed point reward and adds kReplyScore to the
        // replier's score in the forum of the thread's column.
        auto reward = m_db.prepare("UPDATE users SET points = points + ?2 WHERE id = ?1");
        reward.bind(1, userId).bind(2, std::int64_t{kReplyRewardPoints});
        if (!reward.run() || !addScore(userId, forumOfColumn(question->columnId), kReplyScore)) {
            return {};
        }
    }
    if (!transaction.commit()) {
        return {};
    }
    return {true, *replyId};
}

// Returns the replies oldest first by id. Each reply's awarded value is the award its author got
// on this thread, or 0.
ReplyPage ForumStore::replies(std::int64_t threadId, int pageSize, int pageIndex) {
    ReplyPage page;
    auto count = m_db.prepare("SELECT COUNT(*) FROM replies WHERE thread_id = ?1");
    count.bind(1, threadId);
    page.total = count.step() ? count.integer(0) : 0;
    if (offsetOf(pageSize, pageIndex) >= page.total) {
        return page;
    }
    auto statement =
        m_db.prepare("SELECT r.id, r.thread_id, r.user_id, u.name, u.nick, r.content, r.posted_at, "
                     "COALESCE((SELECT points FROM awards a WHERE a.thread_id = r.thread_id "
                     "AND a.user_id = r.user_id), 0) "
                     "FROM replies r JOIN users u ON u.id = r.user_id WHERE r.thread_id = ?1 "
                     "ORDER BY r.id LIMIT ?2 OFFSET ?3");
    statement.bind(1, threadId)
        .bind(2, std::int64_t{pageSize})
        .bind(3, offsetOf(pageSize, pageIndex));
    while (statement.step()) {
        ReplyRecord reply;
        reply.id = statement.integer(0);
        reply.threadId = statement.integer(1);
        reply.userId = statement.integer(2);
        reply.userName = statement.text(3);
        reply.nick = statement.text(4);
        reply.content = statement.text(5);
        reply.postedAt = statement.integer(6);
        reply.awarded = statement.integer(7);
        page.rows.push_back(std::move(reply));
    }
    return page;
}

std::vector<PersonRecord> ForumStore::onlineExpertsOfForum(int forumId, std::int64_t now,
                                                           int limit) {
    auto statement = m_db.prepare(PERSON_COLUMNS "FROM experts e JOIN users u ON u.id = e.user_id "
                                                 "WHERE e.forum_id = ?1 AND u.online_until > ?2 "
                                                 "ORDER BY u.id LIMIT ?3");
    statement.bind(1, std::int64_t{forumId}).bind(2, now).bind(3, std::int64_t{limit});
    return readPeople(statement);
}

std::vector<PersonRecord> ForumStore::onlineExpertsForThread(std::int64_t threadId,
                                                             std::int64_t now, int limit) {
    // An unknown thread gives an empty list. Otherwise the forum comes from the thread's column,
    // and the asker is left out of the list.
    const auto question = thread(threadId);
    if (!question) {
        return {};
    }
    auto statement =
        m_db.prepare(PERSON_COLUMNS "FROM experts e JOIN users u ON u.id = e.user_id "
                                    "WHERE e.forum_id = ?1 AND u.online_until > ?2 AND u.id <> ?3 "
                                    "ORDER BY u.id LIMIT ?4");
    statement.bind(1, std::int64_t{forumOfColumn(question->columnId)})
        .bind(2, now)
        .bind(3, question->userId)
        .bind(4, std::int64_t{limit});
    return readPeople(statement);
}

std::vector<PersonRecord> ForumStore::onlineRepliersOfThread(std::int64_t threadId,
                                                             std::int64_t now, int limit) {
    // Lists online users who replied to the thread, excluding its author. For an unknown thread
    // the author subquery yields NULL, so the <> test never holds and no rows return.
    auto statement = m_db.prepare(
        PERSON_COLUMNS "FROM users u "
                       "WHERE u.id IN (SELECT user_id FROM replies WHERE thread_id = ?1) "
                       "AND u.id <> (SELECT user_id FROM threads WHERE id = ?1) "
                       "AND u.online_until > ?2 ORDER BY u.id LIMIT ?3");
    statement.bind(1, threadId).bind(2, now).bind(3, std::int64_t{limit});
    return readPeople(statement);
}

bool ForumStore::sendMessage(std::int64_t from, std::int64_t to, const std::string& text,
                             std::int64_t now) {
    // Both users must exist. No transaction is opened, since the only write is the single insert.
    if (!userById(from) || !userById(to)) {
        return false;
    }
    return insertMessage(from, to, text, now);
}

std::optional<std::vector<MessageRecord>> ForumStore::takeMessages(std::int64_t userId, int limit) {
    // Reading and marking happen in one transaction, so a message is handed out and flagged
    // delivered together. Any failure returns nullopt before commit.
    Transaction transaction(m_db);
    if (!transaction.active()) {
        return std::nullopt;
    }
    std::vector<MessageRecord> messages;
    std::vector<std::int64_t> ids;
    {
        auto statement = m_db.prepare(
            "SELECT m.id, m.from_id, m.text, u.name, u.nick, u.face, u.credit, m.sent_at "
            "FROM messages m JOIN users u ON u.id = m.from_id "
            "WHERE m.to_id = ?1 AND m.delivered = 0 ORDER BY m.id LIMIT ?2");
        statement.bind(1, userId).bind(2, std::int64_t{limit});
        while (statement.step()) {
            ids.push_back(statement.integer(0));
            MessageRecord message;
            message.fromId = statement.integer(1);
            message.text = statement.text(2);
            message.fromName = statement.text(3);
            message.fromNick = statement.text(4);
            message.fromFace = static_cast<int>(statement.integer(5));
            message.fromCredit = statement.integer(6);
            message.sentAt = statement.integer(7);
            messages.push_back(std::move(message));
        }
        // step() returns false both after the last row and on error. failed() lets a read error
        // return nullopt instead of a short list.
        if (statement.failed()) {
            return std::nullopt;
        }
    }
    // Marks exactly the ids that were read, one update each.
    for (const auto id : ids) {
        auto mark = m_db.prepare("UPDATE messages SET delivered = 1 WHERE id = ?1");
        mark.bind(1, id);
        if (!mark.run()) {
            return std::nullopt;
        }
    }
    if (!transaction.commit()) {
        return std::nullopt;
    }
    return messages;
}

std::vector<ScoreRecord> ForumStore::scores(std::int64_t userId) {
    // Lists only forums where the user's score is positive, in forum order, with a level for each.
    auto statement = m_db.prepare("SELECT forum_id, score FROM scores "
                                  "WHERE user_id = ?1 AND score > 0 ORDER BY forum_id");
    statement.bind(1, userId);
    std::vector<ScoreRecord> records;
    while (statement.step()) {
        ScoreRecord record;
        record.forumId = static_cast<int>(statement.integer(0));
        record.score = statement.integer(1);
        record.level = levelForScore(record.score);
        records.push_back(record);
    }
    return records;
}

AwardOutcome ForumStore::award(std::int64_t threadId, std::int64_t askerId,
                               const std::map<std::int64_t, std::int64_t>& pointsByReplier,
                               std::int64_t now) {
    // Every check runs inside the transaction, so the thread state is read and changed as one
    // unit. The first failed check decides which outcome is reported.
    Transaction transaction(m_db);
    if (!transaction.active()) {
        return AwardOutcome::Failed;
    }
    const auto question = thread(threadId);
    if (!question) {
        return AwardOutcome::NoThread;
    }
    if (question->userId != askerId) {
        return AwardOutcome::NotAsker;
    }
    if (question->ended) {
        return AwardOutcome::AlreadyEnded;
    }
    // Every entry is checked before any payment, so one bad entry pays nobody.
    std::int64_t sum = 0;
    for (const auto& [replierId, points] : pointsByReplier) {
        // Each amount must lie between 0 and the question's points. Zero passes the check but is
        // skipped when paying.
        if (points < 0 || points > question->points) {
            return AwardOutcome::BadPoints;
        }
        sum += points;
        auto replied = m_db.prepare("SELECT 1 FROM replies WHERE thread_id = ?1 AND user_id = ?2");
        replied.bind(1, threadId).bind(2, replierId);
        // Askers cannot award themselves, and every recipient must have replied to this thread.
        if (replierId == askerId || !replied.step()) {
            return AwardOutcome::NotReplier;
        }
    }
    // The sum is checked as well: on a 100-point question, 60 and 50 each pass alone but total
    // 110, giving OverAward.
    if (sum > question->points) {
        return AwardOutcome::OverAward;
    }
    // Each recipient's score rises by the points paid, in the forum of the thread's column.
    const int forumId = forumOfColumn(question->columnId);
    for (const auto& [replierId, points] : pointsByReplier) {
        // A zero entry creates no award row, no payment and no score.
        if (points == 0) {
            continue;
        }
        auto pay = m_db.prepare("UPDATE users SET points = points + ?2 WHERE id = ?1");
        pay.bind(1, replierId).bind(2, points);
        if (!recordAward(threadId, replierId, points, now) || !pay.run() ||
            !addScore(replierId, forumId, points)) {
            return AwardOutcome::Failed;
        }
    }
    // What was not given away goes back to the asker, who also gains credit for closing.
    auto refund = m_db.prepare(
        "UPDATE users SET points = points + ?2, credit = MIN(?3, credit + ?4) WHERE id = ?1");
    // On a 100-point question with 70 given, the asker gets 30 back. The credit bonus is capped at
    // kMaxCredit through MIN.
    refund.bind(1, askerId)
        .bind(2, question->points - sum)
        .bind(3, std::int64_t{kMaxCredit})
        .bind(4, std::int64_t{kEndingCreditBonus});
    // closeThread sets ended, so later awards and replies on this thread are refused.
    if (!refund.run() || !closeThread(threadId, now) || !transaction.commit()) {
        return AwardOutcome::Failed;
    }
    return AwardOutcome::Done;
}

std::optional<std::int64_t> ForumStore::insertThread(const NewThread& thread) {
    // Threads carry a dense per-column sequence number that the column's count hands out, by an
    // UPDATE and a SELECT: an upsert with RETURNING took three times as long in a bulk seed.
    auto bump = m_db.prepare(
        "UPDATE column_counts SET thread_count = thread_count + 1 WHERE column_id = ?1");
    // createThread runs this inside its transaction, so the counter bump, the read-back and the
    // thread insert commit or fail together.
    bump.bind(1, std::int64_t{thread.columnId});
    if (!bump.run()) {
        return std::nullopt;
    }
    // No row was changed, so the column has no counter yet; its first thread starts the counter at
    // 1.
    if (sqlite3_changes(m_db.handle()) == 0) {
        auto first =
            m_db.prepare("INSERT INTO column_counts (column_id, thread_count) VALUES (?1, 1)");
        first.bind(1, std::int64_t{thread.columnId});
        if (!first.run()) {
            return std::nullopt;
        }
    }
    // The counter's new value is this thread's seq: a count of 44 becomes 45, and the thread gets
    // seq 45.
    auto counter = m_db.prepare("SELECT thread_count FROM column_counts WHERE column_id = ?1");
    counter.bind(1, std::int64_t{thread.columnId});
    if (!counter.step()) {
        return std::nullopt;
    }
    const std::int64_t seq = counter.integer(0);
    auto insert = m_db.prepare(
        "INSERT INTO threads (column_id, seq, user_id, title, content, points, posted_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insert.bind(1, std::int64_t{thread.columnId})
        .bind(2, seq)
        .bind(3, thread.userId)
        .bind(4, thread.title)
        .bind(5, thread.content)
        .bind(6, std::int64_t{thread.points})
        .bind(7, thread.postedAt);
    if (!insert.run()) {
        return std::nullopt;
    }
    // The id is read right after the insert, before the ask_count update runs.
    const std::int64_t threadId = m_db.lastInsertId();
    auto asked = m_db.prepare("UPDATE users SET ask_count = ask_count + 1 WHERE id = ?1");
    asked.bind(1, thread.userId);
    if (!asked.run()) {
        return std::nullopt;
    }
    return threadId;
}

std::optional<std::int64_t> ForumStore::insertReply(std::int64_t threadId, std::int64_t userId,
                                                    const std::string& content,
                                                    std::int64_t postedAt) {
    // Adds the reply, then advances both the thread's and the author's reply_count. createReply
    // calls it inside its transaction.
    auto insert = m_db.prepare(
        "INSERT INTO replies (thread_id, user_id, content, posted_at) VALUES (?1, ?2, ?3, ?4)");
    insert.bind(1, threadId).bind(2, userId).bind(3, content).bind(4, postedAt);
    if (!insert.run()) {
        return std::nullopt;
    }
    const std::int64_t replyId = m_db.lastInsertId();
    auto countThread =
        m_db.prepare("UPDATE threads SET reply_count = reply_count + 1 WHERE id = ?1");
    countThread.bind(1, threadId);
    auto countUser = m_db.prepare("UPDATE users SET reply_count = reply_count + 1 WHERE id = ?1");
    countUser.bind(1, userId);
    if (!countThread.run() || !countUser.run()) {
        return std::nullopt;
    }
    return replyId;
}

bool ForumStore::insertMessage(std::int64_t from, std::int64_t to, const std::string& text,
                               std::int64_t sentAt) {
    // takeMessages later selects these rows where delivered = 0.
    auto statement = m_db.prepare(
        "INSERT INTO messages (from_id, to_id, text, sent_at) VALUES (?1, ?2, ?3, ?4)");
    statement.bind(1, from).bind(2, to).bind(3, text).bind(4, sentAt);
    return statement.run();
}

bool ForumStore::recordAward(std::int64_t threadId, std::int64_t userId, std::int64_t points,
                             std::int64_t at) {
    // One row per paid recipient. replies() and threadsScoredBy read these rows back.
    auto statement = m_db.prepare(
        "INSERT INTO awards (thread_id, user_id, points, awarded_at) VALUES (?1, ?2, ?3, ?4)");
    statement.bind(1, threadId).bind(2, userId).bind(3, points).bind(4, at);
    return statement.run();
}

bool ForumStore::closeThread(std::int64_t threadId, std::int64_t at) {
    // Sets ended and its time; thread() reads both fields back.
    auto statement = m_db.prepare("UPDATE threads SET ended = 1, ended_at = ?2 WHERE id = ?1");
    statement.bind(1, threadId).bind(2, at);
    return statement.run();
}

} // namespace lumora
