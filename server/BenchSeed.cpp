/*
 * Fills a database for load tests inside one transaction: it writes the demo forum, adds a
 * thousand numbered ordinary members, then inserts the requested number of synthetic questions
 * spread over the columns and those members. The demo forum's result supplies two things the later
 * steps need: the password hash every bench member shares, and the newest posting time after which
 * the synthetic questions are dated. When any step fails, the function returns false with a
 * message and the transaction is not committed.
 */
#include "BenchSeed.h"

#include "Catalogue.h"
#include "ForumStore.h"
#include "Rules.h"
#include "Seed.h"

#include <vector>

namespace lumora {

namespace {

constexpr int kBenchUsers = 1000;
constexpr char kBenchUserPrefix[] = "user";
constexpr std::int64_t kBenchUserPoints = 500;
constexpr std::int64_t kBenchUserCredit = 70;
// Column 1 gets every tenth thread besides its share of the rest, so it is by far the biggest.
constexpr int kBigColumn = 1;
constexpr std::int64_t kBigColumnEvery = 10;
constexpr std::int64_t kPointChoices = kMaxQuestionPoints - kMinQuestionPoints + 1;

// Names run user1 to user1000, and each is passed as both of seededAccount's first two arguments.
// The face starts at kMinFace and climbs by one per member, starting over every kMaxFace members.
// The first failed createUser stops the loop and yields nullopt.
std::optional<std::vector<std::int64_t>> addBenchUsers(ForumStore& store,
                                                       const std::string& passwordHash) {
    std::vector<std::int64_t> users;
    for (int i = 0; i < kBenchUsers; ++i) {
        const std::string name = kBenchUserPrefix + std::to_string(i + 1);
        NewUser user = seededAccount(name, name, kMinFace + i % kMaxFace, passwordHash);
        user.points = kBenchUserPoints;
        user.credit = kBenchUserCredit;
        user.role = kOrdinaryRole;
        const auto id = store.createUser(user);
        if (!id) {
            return std::nullopt;
        }
        users.push_back(*id);
    }
    return users;
}

// One synthetic question a second after the demo forum's newest.
bool addBenchThreads(ForumStore& store, const std::vector<std::int64_t>& authors,
                     std::int64_t threads, std::int64_t after) {
    for (std::int64_t i = 0; i < threads; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // Example: i=0 and i=10 go to kBigColumn, i=7 goes to kFirstColumnId + 7, and i=45 goes to
        // kFirstColumnId + 45 % kLastColumnId.
        const int column = i % kBigColumnEvery == 0
                               ? kBigColumn
                               : kFirstColumnId + static_cast<int>(i % kLastColumnId);
        const std::string number = std::to_string(i + 1);
        NewThread thread;
        thread.columnId = column;
        // Authors take turns: thread i is written by bench member number i modulo the member
        // count.
        thread.userId = authors[n % authors.size()];
        thread.title = seededTitle(column, n) + " #" + number;
        thread.content =
            "Synthetic question " + number + " about " + seededKeyword(column, n) + ".";
        // Points cycle through every value from kMinQuestionPoints to kMaxQuestionPoints
        // inclusive, because kPointChoices counts that range.
        thread.points = kMinQuestionPoints + static_cast<int>(i % kPointChoices);
        // Posting times rise by one per thread, so thread order equals posting order and no thread
        // ties with the demo's newest post.
        thread.postedAt = after + i + 1;
        if (!store.insertThread(thread)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool seedBench(Connection& connection, std::int64_t threads, std::int64_t now, std::string& error) {
    Transaction transaction(connection);
    if (!transaction.active()) {
        error = connection.lastError();
        return false;
    }
    // On failure, error is left as writeDemoForum left it.
    const auto demo = writeDemoForum(connection, now, error);
    if (!demo) {
        return false;
    }
    ForumStore store(connection);
    const auto authors = addBenchUsers(store, demo->memberPasswordHash);
    // The short-circuit order matters: the threads need the author ids, and commit runs only after
    // both inserts succeeded. A failure in any of the three takes its message from the connection.
    if (!authors || !addBenchThreads(store, *authors, threads, demo->lastPostedAt) ||
        !transaction.commit()) {
        error = connection.lastError();
        return false;
    }
    return true;
}

} // namespace lumora
