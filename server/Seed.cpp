#include "Seed.h"

#include "Catalogue.h"
#include "ForumStore.h"
#include "Passwords.h"
#include "Rules.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace lumora {

namespace {

// 2005-03-01 00:00:00 UTC: the demo forum's first question.
constexpr std::int64_t kDemoEpoch = 1109635200;
constexpr std::int64_t kThreadSpacingSeconds = 3 * 3600;
constexpr char kExpertPassword[] = "expert2005";
constexpr char kMemberPassword[] = "member2005";
constexpr char kAdminPassword[] = "admin2005";
constexpr int kBusyColumn = 1;
constexpr int kBusyColumnThreads = 38;
constexpr int kSecondBusyColumn = 31;
constexpr int kSecondBusyColumnThreads = 20;
constexpr int kBenchUsers = 1000;

struct SeedUser {
    const char* name;
    const char* nick;
    int face;
    int specialty; // 0: no expert
    bool online;
    int score; // in the forum of the specialty, or in Software for members
};

constexpr std::array kExperts = {
    SeedUser{"winguru", "Window Guru", 3, 1, true, 1850},
    SeedUser{"linuxfox", "Linux Fox", 7, 2, true, 940},
    SeedUser{"officepro", "Office Pro", 12, 4, false, 420},
    SeedUser{"chipwizard", "Chip Wizard", 5, 10, true, 2400},
    SeedUser{"diskdoctor", "Disk Doctor", 9, 11, true, 610},
    SeedUser{"pixelsmith", "Pixel Smith", 14, 12, false, 330},
    SeedUser{"questmaster", "Quest Master", 17, 20, true, 1300},
    SeedUser{"fragqueen", "Frag Queen", 21, 28, true, 780},
    SeedUser{"rtsgeneral", "RTS General", 2, 23, false, 260},
    SeedUser{"cppcoder", "Cpp Coder", 11, 31, true, 3100},
    SeedUser{"sharpdev", "Sharp Dev", 19, 32, true, 1150},
    SeedUser{"webweaver", "Web Weaver", 23, 40, false, 520},
};

constexpr std::array kMembers = {
    SeedUser{"alice2005", "Alice", 4, 0, true, 120}, SeedUser{"bob_tech", "Bob", 6, 0, true, 60},
    SeedUser{"carol", "Carol", 8, 0, true, 35},      SeedUser{"dave", "Dave", 10, 0, false, 15},
    SeedUser{"erin", "Erin", 13, 0, false, 90},      SeedUser{"frank", "Frank", 15, 0, false, 5},
};

constexpr std::array kTitleTemplates = {
    "How do I fix %s after an update?",
    "%s keeps crashing on start",
    "Best settings for %s?",
    "%s: slow since yesterday",
    "Cannot install %s, error at 90%%",
    "Which is better for %s?",
    "Strange error message in %s",
    "Help with %s configuration",
    "%s stopped working after reboot",
    "Is %s worth upgrading?",
};

constexpr std::array kReplyTexts = {
    "Try removing it completely, reboot, and install the newest version again.",
    "Check the event log first; the error code there tells you which driver fails.",
    "I had the same problem. Turning off the automatic update fixed it for me.",
    "Run it once as administrator, then the settings are written correctly.",
    "Look in the FAQ on the maker's site, there is a patch for exactly this.",
};

std::string format(const char* pattern, std::string_view word) {
    std::string text;
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            text += word;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            text += '%';
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

std::string keywordOf(int columnId, std::size_t index) {
    const auto keywords = findColumn(columnId)->keywords;
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start <= keywords.size()) {
        const auto comma = keywords.find(',', start);
        const auto end = comma == std::string_view::npos ? keywords.size() : comma;
        const auto word = keywords.substr(start, end - start);
        if (!word.empty() && word != " ") {
            words.push_back(word);
        }
        start = end + 1;
    }
    auto word = std::string(words[index % words.size()]);
    word.erase(0, word.find_first_not_of(' '));
    return word;
}

/** Inserts threads in posting order, numbering them per column. */
class ThreadWriter {
public:
    explicit ThreadWriter(Connection& db)
        : m_db(db) {
        auto statement = m_db.prepare("SELECT column_id, thread_count FROM column_counts");
        while (statement.step()) {
            m_counts[static_cast<int>(statement.integer(0))] = statement.integer(1);
        }
    }

    std::int64_t add(int columnId, std::int64_t userId, const std::string& title,
                     const std::string& content, int points, std::int64_t postedAt) {
        auto statement = m_db.prepare(
            "INSERT INTO threads (column_id, seq, user_id, title, content, points, posted_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        statement.bind(1, std::int64_t{columnId})
            .bind(2, ++m_counts[columnId])
            .bind(3, userId)
            .bind(4, title)
            .bind(5, content)
            .bind(6, std::int64_t{points})
            .bind(7, postedAt);
        if (!statement.run()) {
            m_failed = true;
        }
        return m_db.lastInsertId();
    }

    bool finish() {
        for (const auto& [columnId, count] : m_counts) {
            auto statement = m_db.prepare(
                "INSERT INTO column_counts (column_id, thread_count) VALUES (?1, ?2) "
                "ON CONFLICT (column_id) DO UPDATE SET thread_count = excluded.thread_count");
            statement.bind(1, std::int64_t{columnId}).bind(2, count);
            if (!statement.run()) {
                return false;
            }
        }
        return !m_failed;
    }

private:
    Connection& m_db;
    std::map<int, std::int64_t> m_counts;
    bool m_failed = false;
};

struct Ids {
    std::int64_t demo = 0;
    std::vector<std::int64_t> experts;
    std::vector<std::int64_t> members;
    std::string sharedHash;
};

bool addReply(Connection& db, std::int64_t threadId, std::int64_t userId,
              const std::string& content, std::int64_t postedAt) {
    auto statement = db.prepare(
        "INSERT INTO replies (thread_id, user_id, content, posted_at) VALUES (?1, ?2, ?3, ?4)");
    statement.bind(1, threadId).bind(2, userId).bind(3, content).bind(4, postedAt);
    return statement.run();
}

bool addMessage(Connection& db, std::int64_t from, std::int64_t to, const std::string& text,
                std::int64_t sentAt) {
    auto statement =
        db.prepare("INSERT INTO messages (from_id, to_id, text, sent_at) VALUES (?1, ?2, ?3, ?4)");
    statement.bind(1, from).bind(2, to).bind(3, text).bind(4, sentAt);
    return statement.run();
}

bool addAward(Connection& db, std::int64_t threadId, std::int64_t userId, int points,
              std::int64_t at) {
    auto award = db.prepare(
        "INSERT INTO awards (thread_id, user_id, points, awarded_at) VALUES (?1, ?2, ?3, ?4)");
    award.bind(1, threadId).bind(2, userId).bind(3, std::int64_t{points}).bind(4, at);
    auto end = db.prepare("UPDATE threads SET ended = 1, ended_at = ?2 WHERE id = ?1");
    end.bind(1, threadId).bind(2, at);
    return award.run() && end.run();
}

std::optional<std::int64_t> addUser(ForumStore& store, const SeedUser& seed,
                                    const std::string& hash, int role, std::int64_t points,
                                    std::int64_t credit) {
    NewUser user;
    user.name = seed.name;
    user.email = std::string(seed.name) + "@lumora.example";
    user.passwordHash = hash;
    user.token = newCredentialToken();
    user.nick = seed.nick;
    user.sex = seed.face % 2;
    user.face = seed.face;
    user.points = points;
    user.credit = credit;
    user.role = role;
    user.createdAt = kDemoEpoch;
    user.onlineUntil = seed.online ? kResidentOnlineUntil : 0;
    return store.createUser(user);
}

bool seedUsers(Connection& db, Ids& ids, std::string& error) {
    ForumStore store(db);
    // Each seeded password is hashed once; accounts with the same password share the hash.
    const std::string demoHash = hashPassword(kDemoPassword);
    const std::string expertHash = hashPassword(kExpertPassword);
    const std::string memberHash = hashPassword(kMemberPassword);
    const std::string adminHash = hashPassword(kAdminPassword);
    if (demoHash.empty() || expertHash.empty() || memberHash.empty() || adminHash.empty()) {
        error = "hashing the demo passwords failed";
        return false;
    }
    ids.sharedHash = memberHash;
    const SeedUser demo{kDemoUserName, "Demo User", 1, 0, false, 0};
    const auto demoId = addUser(store, demo, demoHash, kOrdinaryRole, 600, 80);
    const SeedUser admin{"lumora", "Lumora Admin", 24, 0, false, 0};
    if (!demoId || !addUser(store, admin, adminHash, 1, 1000, 100)) {
        error = db.lastError();
        return false;
    }
    ids.demo = *demoId;
    for (const auto& expert : kExperts) {
        const auto id = addUser(store, expert, expertHash, kOrdinaryRole, 800, 95);
        if (!id) {
            error = db.lastError();
            return false;
        }
        store.makeExpert(*id, expert.specialty);
        store.addScore(*id, forumOfColumn(expert.specialty), expert.score);
        ids.experts.push_back(*id);
    }
    for (const auto& member : kMembers) {
        const auto id = addUser(store, member, memberHash, kOrdinaryRole, 250, 70);
        if (!id) {
            error = db.lastError();
            return false;
        }
        store.addScore(*id, 1, member.score);
        ids.members.push_back(*id);
    }
    store.addScore(ids.demo, 1, 75);
    return true;
}

struct PlannedThread {
    int columnId;
    std::int64_t userId;
    std::string title;
    std::string content;
    int points;
    std::int64_t postedAt;
    int replies;
};

int threadsInColumn(int columnId) {
    if (columnId == kBusyColumn) {
        return kBusyColumnThreads;
    }
    if (columnId == kSecondBusyColumn) {
        return kSecondBusyColumnThreads;
    }
    return 2 + (columnId * 7) % 5;
}

bool seedThreads(Connection& db, const Ids& ids, std::int64_t& lastPosted, std::string& error) {
    std::vector<std::int64_t> authors = ids.members;
    authors.insert(authors.end(), ids.experts.begin(), ids.experts.end());
    std::vector<PlannedThread> plan;
    std::size_t counter = 0;
    for (int column = kFirstColumnId; column <= kLastColumnId; ++column) {
        for (int i = 0; i < threadsInColumn(column); ++i, ++counter) {
            const auto keyword = keywordOf(column, counter);
            PlannedThread thread;
            thread.columnId = column;
            thread.userId = authors[counter % authors.size()];
            thread.title = format(kTitleTemplates[counter % kTitleTemplates.size()], keyword);
            thread.content = "I use " + keyword +
                             " every day. Since last week it does not behave as it should.\n"
                             "What should I check first? Thanks for any hint.";
            thread.points = kMinQuestionPoints + static_cast<int>((counter * 13) % 161);
            thread.postedAt = kDemoEpoch + static_cast<std::int64_t>((counter * 7919) % 2000) *
                                               kThreadSpacingSeconds;
            thread.replies = static_cast<int>(counter % 4);
            plan.push_back(std::move(thread));
        }
    }
    std::stable_sort(plan.begin(), plan.end(),
                     [](const auto& a, const auto& b) { return a.postedAt < b.postedAt; });

    ThreadWriter writer(db);
    std::size_t replyCounter = 0;
    for (const auto& thread : plan) {
        const auto id = writer.add(thread.columnId, thread.userId, thread.title, thread.content,
                                   thread.points, thread.postedAt);
        for (int r = 0; r < thread.replies; ++r, ++replyCounter) {
            auto replier = authors[(replyCounter * 5 + 1) % authors.size()];
            if (replier == thread.userId) {
                replier = ids.demo;
            }
            if (!addReply(db, id, replier, kReplyTexts[replyCounter % kReplyTexts.size()],
                          thread.postedAt + 600 * (r + 1))) {
                error = db.lastError();
                return false;
            }
        }
        lastPosted = std::max(lastPosted, thread.postedAt);
    }

    // The demo account's own questions, newest of all: three open with 100 points or more,
    // answered by online members and experts, and one closed and awarded.
    struct DemoQuestion {
        int column;
        const char* title;
        int points;
        std::vector<std::int64_t> repliers;
        bool closed;
    };
    const std::vector<DemoQuestion> questions = {
        {1,
         "Windows XP asks to activate again after a new mainboard",
         120,
         {ids.members[0], ids.experts[0]},
         false},
        {12,
         "Graphics card shows stripes after driver update",
         150,
         {ids.members[1], ids.experts[5], ids.members[2]},
         false},
        {31,
         "C++ template error I cannot read <vector> & friends",
         100,
         {ids.experts[9], ids.members[0]},
         false},
        {4, "Excel loses my macros when saving", 60, {ids.members[0], ids.members[3]}, true},
    };
    std::int64_t at = lastPosted;
    for (const auto& question : questions) {
        at += kThreadSpacingSeconds;
        const auto id = writer.add(question.column, ids.demo, question.title,
                                   std::string("Details: ") + question.title +
                                       ".\nI have tried the usual things already.",
                                   question.points, at);
        std::int64_t replyAt = at;
        for (std::size_t r = 0; r < question.repliers.size(); ++r) {
            replyAt += 900;
            if (!addReply(db, id, question.repliers[r], kReplyTexts[r % kReplyTexts.size()],
                          replyAt)) {
                error = db.lastError();
                return false;
            }
        }
        if (question.closed && !addAward(db, id, question.repliers[0], 45, replyAt + 3600)) {
            error = db.lastError();
            return false;
        }
    }
    // A question of a member in which the demo account replied and was awarded points.
    at += kThreadSpacingSeconds;
    const auto scoredId = writer.add(20, ids.members[0], "Diablo 2 save game lost after patch",
                                     "My characters are gone after the last patch.", 80, at);
    if (!addReply(db, scoredId, ids.demo, "The saves move to a new folder; look in My Documents.",
                  at + 600) ||
        !addAward(db, scoredId, ids.demo, 80, at + 7200) || !writer.finish()) {
        error = db.lastError();
        return false;
    }
    ForumStore(db).addScore(ids.demo, 3, 80);
    lastPosted = at;
    return true;
}

bool seedMessages(Connection& db, const Ids& ids, std::int64_t now) {
    return addMessage(db, ids.experts[0], ids.demo,
                      "Hello! I saw your Windows question. Did you change the mainboard only?",
                      now - 1800) &&
           addMessage(db, ids.members[0], ids.demo,
                      "Thanks for the points on the Excel question :-)", now - 1200) &&
           addMessage(db, ids.experts[9], ids.demo,
                      "About the template error: can you send me the first lines of it?",
                      now - 600);
}

// Counters kept on users and threads follow from the rows written above.
bool recount(Connection& db) {
    return db.execute("UPDATE threads SET reply_count = "
                      "(SELECT COUNT(*) FROM replies WHERE replies.thread_id = threads.id)") &&
           db.execute(
               "UPDATE users SET "
               "ask_count = (SELECT COUNT(*) FROM threads WHERE threads.user_id = users.id), "
               "reply_count = (SELECT COUNT(*) FROM replies WHERE replies.user_id = users.id)");
}

bool seedDemoRows(Connection& db, Ids& ids, std::int64_t now, std::int64_t& lastPosted,
                  std::string& error) {
    if (!seedUsers(db, ids, error) || !seedThreads(db, ids, lastPosted, error)) {
        return false;
    }
    if (!seedMessages(db, ids, now)) {
        error = db.lastError();
        return false;
    }
    return true;
}

} // namespace

bool seedDemo(Connection& connection, std::int64_t now, std::string& error) {
    Transaction transaction(connection);
    Ids ids;
    std::int64_t lastPosted = 0;
    if (!transaction.active() || !seedDemoRows(connection, ids, now, lastPosted, error)) {
        return false;
    }
    if (!recount(connection) || !transaction.commit()) {
        error = connection.lastError();
        return false;
    }
    return true;
}

bool seedBench(Connection& connection, std::int64_t threads, std::int64_t now, std::string& error) {
    Transaction transaction(connection);
    Ids ids;
    std::int64_t lastPosted = 0;
    if (!transaction.active() || !seedDemoRows(connection, ids, now, lastPosted, error)) {
        return false;
    }
    ForumStore store(connection);
    std::vector<std::int64_t> authors;
    for (int i = 0; i < kBenchUsers; ++i) {
        const std::string name = "user" + std::to_string(i + 1);
        const SeedUser seed{name.c_str(), name.c_str(), 1 + i % kMaxFace, 0, false, 0};
        const auto id = addUser(store, seed, ids.sharedHash, kOrdinaryRole, 500, 70);
        if (!id) {
            error = connection.lastError();
            return false;
        }
        authors.push_back(*id);
    }
    // Column 1 gets about a tenth of all threads, so it is by far the biggest.
    ThreadWriter writer(connection);
    for (std::int64_t i = 0; i < threads; ++i) {
        const int column = i % 10 == 0 ? kBusyColumn : 1 + static_cast<int>(i % kLastColumnId);
        const auto keyword = keywordOf(column, static_cast<std::size_t>(i));
        writer.add(
            column, authors[static_cast<std::size_t>(i) % authors.size()],
            format(kTitleTemplates[static_cast<std::size_t>(i) % kTitleTemplates.size()], keyword) +
                " #" + std::to_string(i + 1),
            "Synthetic question " + std::to_string(i + 1) + " about " + keyword + ".",
            kMinQuestionPoints + static_cast<int>(i % 161), lastPosted + i + 1);
    }
    if (!writer.finish()) {
        error = connection.lastError();
        return false;
    }
    if (!recount(connection) || !transaction.commit()) {
        error = connection.lastError();
        return false;
    }
    return true;
}

} // namespace lumora
