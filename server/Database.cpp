#include "Database.h"

#include <array>

namespace lumora {

namespace {

// A locked database is retried for up to this many milliseconds before a call gives SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 5000;
// Connections handed back beyond this many idle ones are destroyed, which closes their file.
constexpr std::size_t kMaxIdleConnections = 32;

// Each entry migrates the schema from version (index) to version (index + 1).
constexpr std::array kMigrations = {
    R"sql(
CREATE TABLE users (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    email TEXT NOT NULL COLLATE NOCASE,
    password_hash TEXT NOT NULL,
    token TEXT NOT NULL UNIQUE,
    nick TEXT NOT NULL,
    sex INTEGER NOT NULL,
    face INTEGER NOT NULL,
    true_name TEXT NOT NULL,
    address TEXT NOT NULL,
    phone TEXT NOT NULL,
    leader TEXT NOT NULL,
    machine_id TEXT NOT NULL,
    points INTEGER NOT NULL,
    credit INTEGER NOT NULL,
    role INTEGER NOT NULL,
    ask_count INTEGER NOT NULL DEFAULT 0,
    reply_count INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL,
    online_until INTEGER NOT NULL DEFAULT 0,
    ip_address TEXT NOT NULL DEFAULT ''
);
CREATE INDEX users_email ON users(email);
CREATE INDEX users_online ON users(online_until);
CREATE TABLE experts (
    user_id INTEGER PRIMARY KEY REFERENCES users(id),
    column_id INTEGER NOT NULL,
    forum_id INTEGER NOT NULL
);
CREATE INDEX experts_forum ON experts(forum_id);
CREATE TABLE threads (
    id INTEGER PRIMARY KEY,
    column_id INTEGER NOT NULL,
    seq INTEGER NOT NULL,
    user_id INTEGER NOT NULL REFERENCES users(id),
    title TEXT NOT NULL,
    content TEXT NOT NULL,
    points INTEGER NOT NULL,
    reply_count INTEGER NOT NULL DEFAULT 0,
    posted_at INTEGER NOT NULL,
    ended INTEGER NOT NULL DEFAULT 0,
    ended_at INTEGER NOT NULL DEFAULT 0,
    UNIQUE (column_id, seq)
);
CREATE INDEX threads_user ON threads(user_id, id);
CREATE TABLE column_counts (
    column_id INTEGER PRIMARY KEY,
    thread_count INTEGER NOT NULL
);
CREATE TABLE replies (
    id INTEGER PRIMARY KEY,
    thread_id INTEGER NOT NULL REFERENCES threads(id),
    user_id INTEGER NOT NULL REFERENCES users(id),
    content TEXT NOT NULL,
    posted_at INTEGER NOT NULL
);
CREATE INDEX replies_thread ON replies(thread_id, id);
CREATE INDEX replies_user ON replies(user_id, thread_id);
CREATE TABLE awards (
    thread_id INTEGER NOT NULL REFERENCES threads(id),
    user_id INTEGER NOT NULL REFERENCES users(id),
    points INTEGER NOT NULL,
    awarded_at INTEGER NOT NULL,
    PRIMARY KEY (thread_id, user_id)
);
CREATE INDEX awards_user ON awards(user_id, thread_id);
CREATE TABLE scores (
    user_id INTEGER NOT NULL REFERENCES users(id),
    forum_id INTEGER NOT NULL,
    score INTEGER NOT NULL,
    PRIMARY KEY (user_id, forum_id)
);
CREATE TABLE messages (
    id INTEGER PRIMARY KEY,
    from_id INTEGER NOT NULL REFERENCES users(id),
    to_id INTEGER NOT NULL REFERENCES users(id),
    text TEXT NOT NULL,
    sent_at INTEGER NOT NULL,
    delivered INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX messages_waiting ON messages(to_id, delivered, id);
)sql",
};

} // namespace

Statement::Statement(Connection& connection, sqlite3_stmt* statement)
    : m_connection(connection)
    , m_statement(statement) {}

// The handle stays cached in its Connection, which finalizes it; resetting it and clearing its
// bindings lets the next prepare of the same SQL start from a clean statement.
Statement::~Statement() {
    if (m_statement != nullptr) {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
}

// A null handle skips the bind, since prepare already counted that failure; returning *this lets
// binds chain.
Statement& Statement::bind(int index, std::int64_t value) {
    if (m_statement != nullptr && sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK) {
        fail();
    }
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    if (m_statement != nullptr &&
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        fail();
    }
    return *this;
}

// m_failed limits each Statement to one increment of its Connection's failure count, however many
// of its calls fail.
void Statement::fail() {
    if (!m_failed) {
        m_failed = true;
        m_connection.noteFailure();
    }
}

// A statement that never prepared, or already failed, never reaches sqlite3_step. SQLITE_DONE ends
// the rows without a failure; any other code, such as SQLITE_BUSY once the busy timeout runs out,
// counts as one.
bool Statement::step() {
    if (m_statement == nullptr || m_failed) {
        fail();
        return false;
    }
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc != SQLITE_DONE) {
        fail();
    }
    return false;
}

bool Statement::run() {
    while (step()) {
    }
    return !m_failed;
}

// Valid only while the statement sits on a row, after step() returned true.
std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

std::string Statement::text(int column) const {
    // The text is fetched before its byte count so the count matches the text form; the count
    // bounds the copy, and a NULL column gives an empty string.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    return data == nullptr ? std::string() : std::string(data, static_cast<std::size_t>(size));
}

// SQLITE_OPEN_NOMUTEX leaves the handle without its own locking, so a connection must serve one
// thread at a time, as the pool's lending arranges.
std::unique_ptr<Connection> Connection::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still return a handle that holds the message and must be closed; with
        // no handle the cause is out of memory.
        error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<Connection> connection(new Connection(db));
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (!connection->execute("PRAGMA journal_mode=WAL") ||
        !connection->execute("PRAGMA foreign_keys=ON") ||
        !connection->execute("PRAGMA synchronous=NORMAL")) {
        error = connection->lastError();
        return nullptr;
    }
    return connection;
}

Connection::Connection(sqlite3* db)
    : m_db(db) {}

Connection::~Connection() {
    // sqlite3_close refuses a connection that still has unfinalized statements, so the cache is
    // emptied first.
    for (auto& [sql, statement] : m_statements) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(m_db);
}

// The cache key is the exact SQL text. Two Statements for the same text share one handle, so one
// must be finished before the other is prepared. On a failed prepare the Statement holds null and
// the failure is already counted.
Statement Connection::prepare(std::string_view sql) {
    const std::string key(sql);
    const auto it = m_statements.find(key);
    if (it != m_statements.end()) {
        return Statement(*this, it->second);
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_db, key.c_str(), static_cast<int>(key.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        noteFailure();
        return Statement(*this, nullptr);
    }
    m_statements.emplace(key, statement);
    return Statement(*this, statement);
}

// sqlite3_exec runs every statement in the text, so a whole migration script runs in one call.
bool Connection::execute(const char* sql) {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        noteFailure();
        return false;
    }
    return true;
}

std::int64_t Connection::lastInsertId() const {
    return sqlite3_last_insert_rowid(m_db);
}

std::string Connection::lastError() const {
    return sqlite3_errmsg(m_db);
}

bool Connection::begin() {
    return execute("BEGIN IMMEDIATE");
}

bool Connection::commit() {
    return execute("COMMIT");
}

void Connection::rollback() {
    execute("ROLLBACK");
}

// m_active is true only if BEGIN IMMEDIATE succeeded; otherwise commit returns false and the
// destructor does nothing.
Transaction::Transaction(Connection& connection)
    : m_connection(connection)
    , m_active(connection.begin()) {}

Transaction::~Transaction() {
    if (m_active) {
        m_connection.rollback();
    }
}

bool Transaction::commit() {
    if (!m_active) {
        return false;
    }
    // Cleared first so the destructor never rolls back a transaction this call has already ended,
    // whichever way the commit went.
    m_active = false;
    if (!m_connection.commit()) {
        m_connection.rollback();
        return false;
    }
    return true;
}

PooledConnection::PooledConnection(ConnectionPool& pool, std::unique_ptr<Connection> connection)
    : m_pool(pool)
    , m_connection(std::move(connection)) {}

PooledConnection::~PooledConnection() {
    if (m_connection) {
        m_pool.release(std::move(m_connection));
    }
}

ConnectionPool::ConnectionPool(std::string path)
    : m_path(std::move(path)) {}

// The lock covers only taking an idle connection, so a slow open holds up no other thread, and the
// most recently returned connection is reused first. A failed open yields a PooledConnection that
// tests false.
PooledConnection ConnectionPool::acquire() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            auto connection = std::move(m_idle.back());
            m_idle.pop_back();
            return PooledConnection(*this, std::move(connection));
        }
    }
    std::string error;
    return PooledConnection(*this, Connection::open(m_path, error));
}

void ConnectionPool::release(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(m_mutex);
    if (m_idle.size() < kMaxIdleConnections) {
        m_idle.push_back(std::move(connection));
    }
}

bool migrateSchema(Connection& connection, std::string& error) {
    std::int64_t version = 0;
    {
        // The block ends this Statement, resetting it, before any migration transaction begins.
        auto statement = connection.prepare("PRAGMA user_version");
        if (!statement.step()) {
            error = connection.lastError();
            return false;
        }
        version = statement.integer(0);
    }
    if (version > static_cast<std::int64_t>(kMigrations.size())) {
        error = "the database was written by a newer server (schema version " +
                std::to_string(version) + ")";
        return false;
    }
    for (auto step = static_cast<std::size_t>(version); step < kMigrations.size(); ++step) {
        // Each step and its new version number share one transaction, so they commit together; on
        // a failure the destructor rolls back and the version stays where it was.
        Transaction transaction(connection);
        const std::string setVersion = "PRAGMA user_version=" + std::to_string(step + 1);
        if (!transaction.active() || !connection.execute(kMigrations[step]) ||
            !connection.execute(setVersion.c_str()) || !transaction.commit()) {
            error = connection.lastError();
            return false;
        }
    }
    return true;
}

} // namespace lumora
