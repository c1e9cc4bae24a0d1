// libFuzzer entry for the parameters of the thread pages: the rest of the input is a query
// string or a form body, read by the same parser the server uses and handed to the page. The
// first byte chooses the page (thread page, award form, award submission) and whether the
// address of a thread its asker may award comes first, so the fuzzer reaches past the checks
// of the address. The pages run on a demo forum in memory; an award that went through is
// undone by copying the forum back, so every input meets the same forum.

#include "Database.h"
#include "ForumStore.h"
#include "Pages.h"
#include "Seed.h"

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr std::int64_t kNow = 1767225600; // 2026-01-01, a fixed clock for a fixed forum

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

struct Forum {
    std::unique_ptr<lumora::Connection> pristine;
    std::unique_ptr<lumora::Connection> work;
    std::string address; // the award address of one open thread with replies, as its asker
};

std::unique_ptr<lumora::Connection> demoForum() {
    std::string error;
    auto connection = lumora::Connection::open(":memory:", error);
    check(connection && lumora::migrateSchema(*connection, error) &&
          lumora::seedDemo(*connection, kNow, error));
    return connection;
}

void restore(Forum& forum) {
    sqlite3_backup* copy =
        sqlite3_backup_init(forum.work->handle(), "main", forum.pristine->handle(), "main");
    check(copy != nullptr);
    sqlite3_backup_step(copy, -1);
    check(sqlite3_backup_finish(copy) == SQLITE_OK);
}

Forum& forum() {
    static Forum* instance = [] {
        auto* made = new Forum{demoForum(), nullptr, {}};
        std::string error;
        made->work = lumora::Connection::open(":memory:", error);
        check(made->work != nullptr);
        restore(*made);
        lumora::Statement thread = made->work->prepare(
            "SELECT t.column_id, t.id, u.id, u.token FROM threads t JOIN users u "
            "ON u.id = t.user_id WHERE t.ended = 0 AND t.reply_count > 0 ORDER BY t.id LIMIT 1");
        check(thread.step());
        made->address = "ForumID=" + std::to_string(thread.integer(0)) +
                        "&PostID=" + std::to_string(thread.integer(1)) +
                        "&USRID=" + std::to_string(thread.integer(2)) + "&USRPSW=" + thread.text(3);
        return made;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    Forum& f = forum();
    const bool withAddress = (data[0] & 0x80) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    httplib::Params parsed;
    httplib::detail::parse_query_text(withAddress ? f.address + '&' + text : text, parsed);
    const lumora::PageParameters parameters(parsed.begin(), parsed.end());

    lumora::ForumStore store(*f.work);
    lumora::Pages pages(store, kNow);
    lumora::HttpReply reply;
    switch ((data[0] & 0x7F) % 3) {
    case 0:
        reply = pages.showPost(parameters);
        break;
    case 1:
        reply = pages.endPostForm(parameters);
        break;
    default:
        reply = pages.endPostSubmit(parameters);
        if (reply.status == 200)
            restore(f);
        break;
    }
    check(reply.status >= 200 && reply.status < 600 && !reply.body.empty());
    // What the address carried never reaches the page as markup.
    check(reply.body.find("<script") == std::string::npos);
    return 0;
}
