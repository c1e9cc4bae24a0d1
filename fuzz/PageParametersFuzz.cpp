// libFuzzer entry for the parameters of the thread pages: the rest of the input is a query
// string or a form body, read by the same parser the server uses and handed to the page. The
// first byte chooses the page (thread page, award form, award submission) and whether the
// address of a thread its asker may award comes first, so the fuzzer reaches past the checks
// of the address. The pages run on a demo forum in memory; every row an input changed (an
// award that went through) is put back from an undo log, so every input meets the same forum.
// The log is kept by SQLite's pre-update hook and applied with statements prepared once:
// a database copied back makes the connection read its schema and prepare every statement
// again, and SQLite's session extension prepares statements of its own on every use.

#include "Database.h"
#include "ForumStore.h"
#include "Pages.h"
#include "Seed.h"

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::int64_t kNow = 1767225600; // 2026-01-01, a fixed clock for a fixed forum

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

struct Table {
    std::string name;
    std::vector<std::string> columns; // in the order of the table's rows
    // What undoes an insert, a delete and an update, prepared at the first of each.
    std::map<int, sqlite3_stmt*> undo;
};

/// One row change as the undo needs it: the row it left behind (by rowid) and, for an update
/// or a delete, the row as it was.
struct Change {
    Table* table = nullptr;
    int operation = 0;
    sqlite3_int64 rowid = 0;               // of the row after the change
    std::vector<sqlite3_value*> oldValues; // owned copies
};

struct Forum {
    std::unique_ptr<lumora::Connection> db;
    std::map<std::string, Table, std::less<>> tables;
    std::vector<Change> pending;   // changes of the transaction under way
    std::vector<Change> committed; // changes since the forum was seeded
    bool undoing = false;
    std::string address;       // the award address of one open thread with replies, as its asker
    std::int64_t threadId = 0; // that thread
};

void release(std::vector<Change>& changes) {
    for (Change& change : changes) {
        for (sqlite3_value* value : change.oldValues)
            sqlite3_value_free(value);
    }
    changes.clear();
}

void noteChange(void* context, sqlite3* db, int operation, const char* database, const char* table,
                sqlite3_int64, sqlite3_int64 newRowid) {
    auto& forum = *static_cast<Forum*>(context);
    if (forum.undoing)
        return;
    check(std::string_view(database) == "main");
    const auto found = forum.tables.find(std::string_view(table));
    check(found != forum.tables.end() &&
          sqlite3_preupdate_count(db) == int(found->second.columns.size()));
    Change change{&found->second, operation, newRowid, {}};
    if (operation != SQLITE_INSERT) {
        for (int c = 0; c < sqlite3_preupdate_count(db); ++c) {
            sqlite3_value* value = nullptr;
            check(sqlite3_preupdate_old(db, c, &value) == SQLITE_OK);
            change.oldValues.push_back(sqlite3_value_dup(value));
            check(change.oldValues.back() != nullptr);
        }
    }
    forum.pending.push_back(std::move(change));
}

int noteCommit(void* context) {
    auto& forum = *static_cast<Forum*>(context);
    for (Change& change : forum.pending)
        forum.committed.push_back(std::move(change));
    forum.pending.clear();
    return 0;
}

void noteRollback(void* context) {
    release(static_cast<Forum*>(context)->pending);
}

std::unique_ptr<lumora::Connection> demoForum() {
    std::string error;
    auto connection = lumora::Connection::open(":memory:", error);
    check(connection && lumora::migrateSchema(*connection, error) &&
          lumora::seedDemo(*connection, kNow, error));
    return connection;
}

/// The statement that undoes the operation on rows of the table: it removes a row that was
/// inserted, inserts one that was deleted, or sets every column of an updated row back.
sqlite3_stmt* undoStatement(sqlite3* db, Table& table, int operation) {
    sqlite3_stmt*& prepared = table.undo[operation];
    if (prepared != nullptr)
        return prepared;
    const std::string name = "main.\"" + table.name + '"';
    const std::vector<std::string>& columns = table.columns;
    std::string sql;
    if (operation == SQLITE_INSERT) {
        sql = "DELETE FROM " + name + " WHERE rowid = ?1";
    } else if (operation == SQLITE_DELETE) {
        sql = "INSERT INTO " + name + " VALUES (";
        for (size_t c = 1; c <= columns.size(); ++c)
            sql += '?' + std::to_string(c) + (c < columns.size() ? ", " : ")");
    } else {
        check(operation == SQLITE_UPDATE);
        sql = "UPDATE " + name + " SET ";
        for (size_t c = 1; c <= columns.size(); ++c)
            sql += '"' + columns[c - 1] + "\" = ?" + std::to_string(c) + ", ";
        sql.resize(sql.size() - 2);
        sql += " WHERE rowid = ?" + std::to_string(columns.size() + 1);
    }
    check(sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &prepared,
                             nullptr) == SQLITE_OK);
    return prepared;
}

void undoChange(Forum& forum, const Change& change) {
    sqlite3* db = forum.db->handle();
    sqlite3_stmt* undo = undoStatement(db, *change.table, change.operation);
    for (size_t c = 0; c < change.oldValues.size(); ++c)
        check(sqlite3_bind_value(undo, int(c + 1), change.oldValues[c]) == SQLITE_OK);
    if (change.operation != SQLITE_DELETE) {
        const int rowidSlot =
            change.operation == SQLITE_INSERT ? 1 : int(change.table->columns.size() + 1);
        check(sqlite3_bind_int64(undo, rowidSlot, change.rowid) == SQLITE_OK);
    }
    check(sqlite3_step(undo) == SQLITE_DONE && sqlite3_changes(db) == 1);
    sqlite3_reset(undo);
    sqlite3_clear_bindings(undo);
}

void restore(Forum& forum) {
    forum.undoing = true;
    for (auto change = forum.committed.rbegin(); change != forum.committed.rend(); ++change)
        undoChange(forum, *change);
    forum.undoing = false;
    release(forum.committed);
    lumora::Statement ended = forum.db->prepare("SELECT ended FROM threads WHERE id = ?1");
    ended.bind(1, forum.threadId);
    check(ended.step() && ended.integer(0) == 0);
}

Forum& forum() {
    static Forum* instance = [] {
        auto* made = new Forum{demoForum(), {}, {}, {}, false, {}, 0};
        std::vector<std::string> names;
        lumora::Statement tables =
            made->db->prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
        while (tables.step())
            names.push_back(tables.text(0));
        for (const std::string& name : names) {
            Table& table = made->tables[name];
            table.name = name;
            lumora::Statement columns = made->db->prepare("SELECT name FROM pragma_table_info('" +
                                                          name + "') ORDER BY cid");
            while (columns.step())
                table.columns.push_back(columns.text(0));
        }
        lumora::Statement thread = made->db->prepare(
            "SELECT t.column_id, t.id, u.id, u.token FROM threads t JOIN users u "
            "ON u.id = t.user_id WHERE t.ended = 0 AND t.reply_count > 0 ORDER BY t.id LIMIT 1");
        check(thread.step());
        made->threadId = thread.integer(1);
        made->address = "ForumID=" + std::to_string(thread.integer(0)) +
                        "&PostID=" + std::to_string(thread.integer(1)) +
                        "&USRID=" + std::to_string(thread.integer(2)) + "&USRPSW=" + thread.text(3);
        sqlite3* db = made->db->handle();
        sqlite3_preupdate_hook(db, noteChange, made);
        sqlite3_commit_hook(db, noteCommit, made);
        sqlite3_rollback_hook(db, noteRollback, made);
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

    lumora::ForumStore store(*f.db);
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
        break;
    }
    if (!f.committed.empty())
        restore(f);
    check(reply.status >= 200 && reply.status < 600 && !reply.body.empty());
    // What the address carried never reaches the page as markup.
    check(reply.body.find("<script") == std::string::npos);
    return 0;
}
