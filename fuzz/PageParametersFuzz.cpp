// libFuzzer entry for the parameters of the thread pages: the rest of the input is a query
// string or a form body, read by the same parser the server uses and handed to the page. The
// first byte chooses the page (thread page, award form, award submission) and whether the
// address of a thread its asker may award comes first, so the fuzzer reaches past the checks
// of the address. The pages run on a demo forum in memory; whatever an input changed in it (an
// award that went through) is undone by applying its changes inverted, so every input meets the
// same forum. Changes, not a copy of the database: a database copied back makes the connection
// read its schema and prepare every statement again, a copy of every row costs still more. The
// harness applies them itself with statements prepared once, as SQLite's own apply sets a
// pragma that expires every prepared statement of the connection.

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
    std::vector<std::string> columns; // in the order of the table's rows
};

struct Forum {
    std::unique_ptr<lumora::Connection> db;
    std::map<std::string, Table, std::less<>> tables;
    std::map<std::string, sqlite3_stmt*> statements; // the undoing statements, by their SQL
    sqlite3_session* changes = nullptr;              // what changed since the forum was seeded
    std::string address;       // the award address of one open thread with replies, as its asker
    std::int64_t threadId = 0; // that thread
};

std::unique_ptr<lumora::Connection> demoForum() {
    std::string error;
    auto connection = lumora::Connection::open(":memory:", error);
    check(connection && lumora::migrateSchema(*connection, error) &&
          lumora::seedDemo(*connection, kNow, error));
    return connection;
}

void recordChanges(Forum& forum) {
    check(sqlite3session_create(forum.db->handle(), "main", &forum.changes) == SQLITE_OK &&
          sqlite3session_attach(forum.changes, nullptr) == SQLITE_OK);
}

sqlite3_stmt* statement(Forum& forum, const std::string& sql) {
    sqlite3_stmt*& prepared = forum.statements[sql];
    if (prepared == nullptr) {
        check(sqlite3_prepare_v3(forum.db->handle(), sql.c_str(), int(sql.size()),
                                 SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) == SQLITE_OK);
    }
    return prepared;
}

/// Puts back one row as the inverted change describes it: an insert of its old values, a
/// delete of a row that was not there, or its changed columns set back.
void undoChange(Forum& forum, sqlite3_changeset_iter* change) {
    const char* name = nullptr;
    int columnCount = 0;
    int operation = 0;
    check(sqlite3changeset_op(change, &name, &columnCount, &operation, nullptr) == SQLITE_OK);
    unsigned char* isKey = nullptr;
    check(sqlite3changeset_pk(change, &isKey, nullptr) == SQLITE_OK);
    const auto table = forum.tables.find(std::string_view(name));
    check(table != forum.tables.end() && int(table->second.columns.size()) == columnCount);
    const std::vector<std::string>& columns = table->second.columns;

    std::string sql;
    std::vector<sqlite3_value*> values;
    const auto value = [&](int column, bool newValue) {
        sqlite3_value* found = nullptr;
        check((newValue ? sqlite3changeset_new : sqlite3changeset_old)(change, column, &found) ==
              SQLITE_OK);
        return found;
    };
    std::string where;
    for (int c = 0; c < columnCount && operation != SQLITE_INSERT; ++c) {
        if (isKey[c] != 0) {
            values.push_back(value(c, false));
            where += (where.empty() ? " WHERE " : " AND ") + columns[size_t(c)] + " = ?" +
                     std::to_string(values.size());
        }
    }
    if (operation == SQLITE_INSERT) {
        sql = "INSERT INTO " + std::string(name) + " VALUES (";
        for (int c = 0; c < columnCount; ++c) {
            values.push_back(value(c, true));
            sql += (c == 0 ? "?" : ", ?") + std::to_string(c + 1);
        }
        sql += ')';
    } else if (operation == SQLITE_DELETE) {
        sql = "DELETE FROM " + std::string(name) + where;
    } else {
        check(operation == SQLITE_UPDATE);
        std::string set;
        for (int c = 0; c < columnCount; ++c) {
            if (sqlite3_value* changed = value(c, true)) {
                values.push_back(changed);
                set += (set.empty() ? " SET " : ", ") + columns[size_t(c)] + " = ?" +
                       std::to_string(values.size());
            }
        }
        sql = "UPDATE " + std::string(name) + set + where;
    }
    sqlite3_stmt* undo = statement(forum, sql);
    for (size_t i = 0; i < values.size(); ++i)
        check(sqlite3_bind_value(undo, int(i + 1), values[i]) == SQLITE_OK);
    check(sqlite3_step(undo) == SQLITE_DONE && sqlite3_changes(forum.db->handle()) == 1);
    sqlite3_reset(undo);
    sqlite3_clear_bindings(undo);
}

void restore(Forum& forum) {
    int size = 0;
    void* changeset = nullptr;
    check(sqlite3session_changeset(forum.changes, &size, &changeset) == SQLITE_OK);
    sqlite3session_delete(forum.changes);
    int undoSize = 0;
    void* undo = nullptr;
    check(sqlite3changeset_invert(size, changeset, &undoSize, &undo) == SQLITE_OK);
    sqlite3_changeset_iter* change = nullptr;
    check(sqlite3changeset_start(&change, undoSize, undo) == SQLITE_OK);
    while (sqlite3changeset_next(change) == SQLITE_ROW)
        undoChange(forum, change);
    check(sqlite3changeset_finalize(change) == SQLITE_OK);
    sqlite3_free(undo);
    sqlite3_free(changeset);
    recordChanges(forum);
    lumora::Statement ended = forum.db->prepare("SELECT ended FROM threads WHERE id = ?1");
    ended.bind(1, forum.threadId);
    check(ended.step() && ended.integer(0) == 0);
}

Forum& forum() {
    static Forum* instance = [] {
        auto* made = new Forum{demoForum(), {}, {}, nullptr, {}, 0};
        std::vector<std::string> names;
        lumora::Statement tables =
            made->db->prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
        while (tables.step())
            names.push_back(tables.text(0));
        for (const std::string& name : names) {
            lumora::Statement columns = made->db->prepare("SELECT name FROM pragma_table_info('" +
                                                          name + "') ORDER BY cid");
            while (columns.step())
                made->tables[name].columns.push_back(columns.text(0));
        }
        lumora::Statement thread = made->db->prepare(
            "SELECT t.column_id, t.id, u.id, u.token FROM threads t JOIN users u "
            "ON u.id = t.user_id WHERE t.ended = 0 AND t.reply_count > 0 ORDER BY t.id LIMIT 1");
        check(thread.step());
        made->threadId = thread.integer(1);
        made->address = "ForumID=" + std::to_string(thread.integer(0)) +
                        "&PostID=" + std::to_string(thread.integer(1)) +
                        "&USRID=" + std::to_string(thread.integer(2)) + "&USRPSW=" + thread.text(3);
        recordChanges(*made);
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
    if (!sqlite3session_isempty(f.changes))
        restore(f);
    check(reply.status >= 200 && reply.status < 600 && !reply.body.empty());
    // What the address carried never reaches the page as markup.
    check(reply.body.find("<script") == std::string::npos);
    return 0;
}
