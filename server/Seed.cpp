/*
 * Builds the demo forum through ForumStore: seeded accounts, generated threads with replies, the
 * demo account's own questions and its waiting chat messages. DemoWriter runs four steps in order,
 * each relying on the ones before. writeUsers records every account's id under its name in m_ids
 * and fills m_authors, and writeThreads draws on those authors. writeDemoThreads places its
 * threads after the latest generated one, and writeMessages stamps messages relative to now. The
 * first failing step stops the rest and leaves a message in the caller's error text, and seedDemo
 * commits only when every step succeeded.
 */
#include "Seed.h"

#include "Catalogue.h"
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
// Generated questions fall on a 3-hour grid, so 2000 slots span 250 days after kDemoEpoch.
constexpr std::int64_t kThreadSpacingSeconds = 3 * 3600;
constexpr std::int64_t kReplySpacingSeconds = 10 * 60;
constexpr std::int64_t kDemoReplySpacingSeconds = 15 * 60;
constexpr std::int64_t kAwardDelaySeconds = 3600;

constexpr char kExpertPassword[] = "expert2005";
constexpr char kMemberPassword[] = "member2005";
constexpr char kAdminPassword[] = "admin2005";
constexpr char kEmailDomain[] = "@lumora.example";

// The demo account and the administrator.
constexpr char kDemoNick[] = "Demo User";
constexpr int kDemoFace = 1;
constexpr std::int64_t kDemoPoints = 600;
constexpr std::int64_t kDemoCredit = 80;
constexpr std::int64_t kDemoSoftwareScore = 75;
constexpr char kAdminName[] = "lumora";
constexpr char kAdminNick[] = "Lumora Admin";
constexpr int kAdminFace = 24;
constexpr int kAdminRole = 1;
constexpr std::int64_t kAdminPoints = 1000;
constexpr std::int64_t kAdminCredit = 100;

// Everybody else.
constexpr std::int64_t kExpertPoints = 800;
constexpr std::int64_t kExpertCredit = 95;
constexpr std::int64_t kMemberPoints = 250;
constexpr std::int64_t kMemberCredit = 70;
constexpr int kSoftwareForum = 1; // where the members' scores lie

// Columns 1 and 31 hold several pages of threads; the others two to six threads each.
constexpr int kBusyColumn = 1;
constexpr int kBusyColumnThreads = 38;
constexpr int kSecondBusyColumn = 31;
constexpr int kSecondBusyColumnThreads = 20;
constexpr int kQuietColumnMinThreads = 2;
constexpr int kQuietColumnSpread = 5;
constexpr int kQuietColumnStride = 7;

// Strides that scatter authors, points, times and repliers over the generated threads.
constexpr std::size_t kPointsStride = 13;
// Counter 1 lands in slot 1919 and counter 2 in slot 1838. Because 7919 and 2000 share no factor,
// counters 0 to 1999 take distinct slots.
constexpr std::size_t kTimeSlotStride = 7919; // a prime, so every slot is used once in turn
constexpr std::size_t kTimeSlots = 2000;
constexpr std::size_t kMaxRepliesPerThread = 3;
constexpr std::size_t kReplierStride = 5;
constexpr std::size_t kReplierOffset = 1;

// One seeded account. Points, credit and role are supplied by the caller of addUser, not by this
// row.
struct SeedUser {
    const char* name;
    const char* nick;
    int face;
    int specialty; // 0: no expert
    bool online;
    int score; // in the forum of the specialty, or in Software for members
};

// Each specialty is a column id, and the expert's score goes to that column's forum through
// forumOfColumn.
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

// Each %s takes a column keyword and %% gives a literal percent sign, as the local format function
// expands them.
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

/** A question of the demo account; the repliers answer in this order. */
struct DemoQuestion {
    int column;
    const char* title;
    int points;
    std::array<const char*, 3> repliers; // unused places are null
    int awarded;                         // > 0: closed, the first replier received this
};

// Three open questions with 100 points or more, answered by online members and experts, and
// one closed and awarded question; newest of all threads.
constexpr std::array kDemoQuestions = {
    DemoQuestion{1,
                 "Windows XP asks to activate again after a new mainboard",
                 120,
                 {"alice2005", "winguru", nullptr},
                 0},
    DemoQuestion{12,
                 "Graphics card shows stripes after driver update",
                 150,
                 {"bob_tech", "pixelsmith", "carol"},
                 0},
    DemoQuestion{31,
                 "C++ template error I cannot read <vector> & friends",
                 100,
                 {"cppcoder", "alice2005", nullptr},
                 0},
    DemoQuestion{4, "Excel loses my macros when saving", 60, {"alice2005", "dave", nullptr}, 45},
};

// A member's question in which the demo account replied and received all its points.
constexpr char kScoredAsker[] = "alice2005";
// The demo account's reply in this thread wins all 80 points. The same 80 are then added to its
// score in the forum of column 20.
constexpr int kScoredColumn = 20;
constexpr char kScoredTitle[] = "Diablo 2 save game lost after patch";
constexpr char kScoredContent[] = "My characters are gone after the last patch.";
constexpr char kScoredReply[] = "The saves move to a new folder; look in My Documents.";
constexpr int kScoredPoints = 80;
constexpr std::int64_t kScoredAwardDelaySeconds = 2 * kAwardDelaySeconds;

/** A chat message waiting for the demo account, sent this long before the seed ran. */
struct DemoMessage {
    const char* sender;
    const char* text;
    std::int64_t ageSeconds;
};

// Ages of 30, 20 and 10 minutes before the seed ran, so the winguru message is the oldest.
constexpr std::array kDemoMessages = {
    DemoMessage{"winguru", "Hello! I saw your Windows question. Did you change the mainboard only?",
                1800},
    DemoMessage{"alice2005", "Thanks for the points on the Excel question :-)", 1200},
    DemoMessage{"cppcoder", "About the template error: can you send me the first lines of it?",
                600},
};

// Expands only %s and %%, and copies any other character, including a lone % at the end. "Cannot
// install %s, error at 90%%" with "Word" gives "Cannot install Word, error at 90%".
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

// Quiet columns get 2 + (id * 7) % 5 threads, from 2 to 6. Column 2 gets 6 and column 5 gets 2.
int threadsInColumn(int columnId) {
    if (columnId == kBusyColumn) {
        return kBusyColumnThreads;
    }
    if (columnId == kSecondBusyColumn) {
        return kSecondBusyColumnThreads;
    }
    return kQuietColumnMinThreads + (columnId * kQuietColumnStride) % kQuietColumnSpread;
}

/** @short Writes the demo forum's accounts, threads and messages in the order of its history. */
class DemoWriter {
public:
    DemoWriter(Connection& connection, std::string& error)
        : m_db(connection)
        , m_store(connection)
        , m_error(error) {}

    // Each step runs only if the previous one succeeded. A step that failed without its own
    // message is described by the connection's last error.
    std::optional<DemoForum> write(std::int64_t now) {
        if (!writeUsers() || !writeThreads() || !writeDemoThreads() || !writeMessages(now)) {
            if (m_error.empty()) {
                m_error = m_db.lastError();
            }
            return std::nullopt;
        }
        return DemoForum{m_memberHash, m_lastPosted};
    }

private:
    std::optional<std::int64_t> addUser(const SeedUser& seed, const std::string& hash, int role,
                                        std::int64_t points, std::int64_t credit) {
        NewUser user = seededAccount(seed.name, seed.nick, seed.face, hash);
        user.points = points;
        user.credit = credit;
        user.role = role;
        // Online accounts are held online until kResidentOnlineUntil; the others get 0.
        user.onlineUntil = seed.online ? kResidentOnlineUntil : 0;
        const auto id = m_store.createUser(user);
        if (id) {
            // Only accounts that were actually created are entered in m_ids.
            m_ids[seed.name] = *id;
        }
        return id;
    }

    // map::at throws std::out_of_range for a name never added. Every replier, asker and sender
    // named in the tables must therefore be a seeded account.
    std::int64_t id(const char* name) const { return m_ids.at(name); }

    bool writeUsers() {
        // Each seeded password is hashed once; accounts with the same password share the hash.
        const std::string demoHash = hashPassword(kDemoPassword);
        const std::string expertHash = hashPassword(kExpertPassword);
        m_memberHash = hashPassword(kMemberPassword);
        const std::string adminHash = hashPassword(kAdminPassword);
        if (demoHash.empty() || expertHash.empty() || m_memberHash.empty() || adminHash.empty()) {
            m_error = "hashing the demo passwords failed";
            return false;
        }
        // The demo and admin accounts use SeedUser only for name, nick and face, and both start
        // offline.
        const SeedUser demo{kDemoUserName, kDemoNick, kDemoFace, 0, false, 0};
        const SeedUser admin{kAdminName, kAdminNick, kAdminFace, 0, false, 0};
        if (!addUser(demo, demoHash, kOrdinaryRole, kDemoPoints, kDemoCredit) ||
            !addUser(admin, adminHash, kAdminRole, kAdminPoints, kAdminCredit)) {
            return false;
        }
        // Experts are held back so that m_authors lists the six members first and then the twelve
        // experts. That makes 18 authors, without the demo and admin accounts.
        std::vector<std::int64_t> experts;
        for (const auto& expert : kExperts) {
            const auto expertId =
                addUser(expert, expertHash, kOrdinaryRole, kExpertPoints, kExpertCredit);
            if (!expertId || !m_store.makeExpert(*expertId, expert.specialty) ||
                !m_store.addScore(*expertId, forumOfColumn(expert.specialty), expert.score)) {
                return false;
            }
            experts.push_back(*expertId);
        }
        for (const auto& member : kMembers) {
            const auto memberId =
                addUser(member, m_memberHash, kOrdinaryRole, kMemberPoints, kMemberCredit);
            if (!memberId || !m_store.addScore(*memberId, kSoftwareForum, member.score)) {
                return false;
            }
            m_authors.push_back(*memberId);
        }
        m_authors.insert(m_authors.end(), experts.begin(), experts.end());
        // The demo account gets 75 points of score in the Software forum.
        return m_store.addScore(id(kDemoUserName), kSoftwareForum, kDemoSoftwareScore);
    }

    struct PlannedThread {
        NewThread thread;
        std::size_t replies = 0;
    };

    // Threads in all columns by members and experts, written in the order they were posted.
    bool writeThreads() {
        // There are 161 possible point values, from 40 to 200. Counter 1 gives 40 + 13 = 53, and
        // counter 13 gives 40 + 169 % 161 = 48.
        constexpr std::size_t kPointChoices = kMaxQuestionPoints - kMinQuestionPoints + 1;
        std::vector<PlannedThread> plan;
        std::size_t counter = 0;
        for (int column = kFirstColumnId; column <= kLastColumnId; ++column) {
            // counter runs across all columns, so authors, points, times and titles keep changing
            // from one column to the next.
            for (int i = 0; i < threadsInColumn(column); ++i, ++counter) {
                const auto keyword = seededKeyword(column, counter);
                PlannedThread planned;
                auto& thread = planned.thread;
                thread.columnId = column;
                // Authors cycle through the 18 entries of m_authors by counter.
                thread.userId = m_authors[counter % m_authors.size()];
                // Title and content use the same counter, so both name the same keyword.
                thread.title = seededTitle(column, counter);
                thread.content = "I use " + keyword +
                                 " every day. Since last week it does not behave as it should.\n"
                                 "What should I check first? Thanks for any hint.";
                thread.points = kMinQuestionPoints +
                                static_cast<int>((counter * kPointsStride) % kPointChoices);
                thread.postedAt = kDemoEpoch + static_cast<std::int64_t>(
                                                   (counter * kTimeSlotStride) % kTimeSlots) *
                                                   kThreadSpacingSeconds;
                // Each thread gets 0 to 3 replies, repeating every four threads.
                planned.replies = counter % (kMaxRepliesPerThread + 1);
                plan.push_back(std::move(planned));
            }
        }
        // Sorting by time before inserting writes the threads in posting order. stable_sort keeps
        // generation order for equal times.
        std::stable_sort(plan.begin(), plan.end(), [](const auto& a, const auto& b) {
            return a.thread.postedAt < b.thread.postedAt;
        });

        std::size_t replyCounter = 0;
        for (const auto& [thread, replies] : plan) {
            const auto threadId = m_store.insertThread(thread);
            if (!threadId) {
                return false;
            }
            for (std::size_t r = 0; r < replies; ++r, ++replyCounter) {
                // replyCounter runs across all threads. replyCounter 0 picks m_authors[1], and
                // replyCounter 1 picks m_authors[6], the first expert.
                auto replier =
                    m_authors[(replyCounter * kReplierStride + kReplierOffset) % m_authors.size()];
                // No one answers their own question, so the demo account takes that reply instead.
                if (replier == thread.userId) {
                    replier = id(kDemoUserName);
                }
                // Replies follow the question at 10, 20 and 30 minutes.
                const auto postedAt =
                    thread.postedAt + kReplySpacingSeconds * static_cast<std::int64_t>(r + 1);
                if (!m_store.insertReply(*threadId, replier,
                                         kReplyTexts[replyCounter % kReplyTexts.size()],
                                         postedAt)) {
                    return false;
                }
            }
            // Tracks question times only, not reply times, so writeDemoThreads can start after
            // them.
            m_lastPosted = std::max(m_lastPosted, thread.postedAt);
        }
        return true;
    }

    bool writeDemoThreads() {
        const std::int64_t demo = id(kDemoUserName);
        // Demo questions begin 3 hours after the latest generated question, so they are the newest
        // threads.
        std::int64_t at = m_lastPosted;
        for (const auto& question : kDemoQuestions) {
            at += kThreadSpacingSeconds;
            const auto threadId =
                m_store.insertThread({question.column, demo, question.title,
                                      std::string("Details: ") + question.title +
                                          ".\nI have tried the usual things already.",
                                      question.points, at});
            if (!threadId) {
                return false;
            }
            std::int64_t replyAt = at;
            // Stops at the first null replier. Reply texts are taken in table order by position.
            for (std::size_t r = 0; r < question.repliers.size() && question.repliers[r] != nullptr;
                 ++r) {
                replyAt += kDemoReplySpacingSeconds;
                if (!m_store.insertReply(*threadId, id(question.repliers[r]),
                                         kReplyTexts[r % kReplyTexts.size()], replyAt)) {
                    return false;
                }
            }
            // For the Excel question, 45 of its 60 points go to alice2005 an hour after the last
            // reply, and the thread is closed.
            if (question.awarded > 0 && !award(*threadId, id(question.repliers[0]),
                                               question.awarded, replyAt + kAwardDelaySeconds)) {
                return false;
            }
        }

        // The scored thread comes 3 hours after the last demo question and becomes the final
        // m_lastPosted.
        at += kThreadSpacingSeconds;
        const auto scoredId = m_store.insertThread(
            {kScoredColumn, id(kScoredAsker), kScoredTitle, kScoredContent, kScoredPoints, at});
        m_lastPosted = at;
        // Each call runs only if the previous one succeeded. The demo account replies 10 minutes
        // after the question and is awarded 2 hours after it; then the points are added to its
        // score.
        return scoredId &&
               m_store.insertReply(*scoredId, demo, kScoredReply, at + kReplySpacingSeconds) &&
               award(*scoredId, demo, kScoredPoints, at + kScoredAwardDelaySeconds) &&
               m_store.addScore(demo, forumOfColumn(kScoredColumn), kScoredPoints);
    }

    // The award is recorded first and the thread is closed at the same moment. If recording fails,
    // closing is not attempted.
    bool award(std::int64_t threadId, std::int64_t replierId, int points, std::int64_t at) {
        return m_store.recordAward(threadId, replierId, points, at) &&
               m_store.closeThread(threadId, at);
    }

    bool writeMessages(std::int64_t now) {
        for (const auto& message : kDemoMessages) {
            // Message times follow the seed's now, unlike the fixed historical times of the
            // threads.
            if (!m_store.insertMessage(id(message.sender), id(kDemoUserName), message.text,
                                       now - message.ageSeconds)) {
                return false;
            }
        }
        return true;
    }

    Connection& m_db;
    ForumStore m_store;
    std::string& m_error;
    std::map<std::string, std::int64_t> m_ids;
    std::vector<std::int64_t> m_authors; // members, then experts
    // Handed back in DemoForum together with m_lastPosted.
    std::string m_memberHash;
    std::int64_t m_lastPosted = 0;
};

} // namespace

NewUser seededAccount(std::string_view name, std::string_view nick, int face,
                      const std::string& passwordHash) {
    NewUser user;
    user.name = name;
    user.email = std::string(name) + kEmailDomain;
    user.passwordHash = passwordHash;
    // Each account gets its own fresh token, even when accounts share a password hash.
    user.token = newCredentialToken();
    user.nick = nick;
    // Odd faces give sex 1 and even faces give 0.
    user.sex = face % 2;
    user.face = face;
    // Every seeded account is created at kDemoEpoch, no later than any generated question.
    user.createdAt = kDemoEpoch;
    return user;
}

std::string seededKeyword(int columnId, std::size_t n) {
    const auto keywords = findColumn(columnId)->keywords;
    std::vector<std::string_view> words;
    std::size_t start = 0;
    // Splits the column's keywords at commas, keeping the piece after the last comma, and drops
    // empty pieces and a lone space. For "Word, Excel", n = 1 gives " Excel", whose leading blank
    // is then trimmed to "Excel".
    while (start <= keywords.size()) {
        const auto comma = keywords.find(',', start);
        const auto end = comma == std::string_view::npos ? keywords.size() : comma;
        const auto word = keywords.substr(start, end - start);
        if (!word.empty() && word != " ") {
            words.push_back(word);
        }
        start = end + 1;
    }
    auto word = std::string(words[n % words.size()]);
    word.erase(0, word.find_first_not_of(' '));
    return word;
}

std::string seededTitle(int columnId, std::size_t n) {
    // The template and the keyword both follow n, so the keyword in the title matches the one
    // writeThreads puts in the content.
    return format(kTitleTemplates[n % kTitleTemplates.size()], seededKeyword(columnId, n));
}

std::optional<DemoForum> writeDemoForum(Connection& connection, std::int64_t now,
                                        std::string& error) {
    // seedDemo calls this inside its transaction.
    return DemoWriter(connection, error).write(now);
}

bool seedDemo(Connection& connection, std::int64_t now, std::string& error) {
    // Everything is written inside this one transaction, and any failure returns before commit.
    Transaction transaction(connection);
    if (!transaction.active() || !writeDemoForum(connection, now, error)) {
        return false;
    }
    if (!transaction.commit()) {
        // A failed commit reports the connection's last error.
        error = connection.lastError();
        return false;
    }
    return true;
}

} // namespace lumora
