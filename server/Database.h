#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumora {

class Connection;

/** @short One prepared statement, reset and unbound when the holder is done with it. */
class Statement {
public:
    Statement(Connection& connection, sqlite3_stmt* statement);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return m_statement != nullptr; }

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view text);

    /** True while a row is available; false at the end or on an error (see failed()). */
    bool step();
    /** Runs a statement without rows; true on success. */
    bool run();
    bool failed() const { return m_failed; }

    std::int64_t integer(int column) const;
    std::string text(int column) const;

private:
    void fail();

    Connection& m_connection;
    sqlite3_stmt* m_statement;
    bool m_failed = false;
};

/** @short One SQLite connection with its cache of prepared statements. */
class Connection {
public:
    static std::unique_ptr<Connection> open(const std::string& path, std::string& error);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /** A prepared statement for this SQL text, prepared once per connection. */
    Statement prepare(std::string_view sql);
    bool execute(const char* sql);
    std::int64_t lastInsertId() const;
    std::string lastError() const;

    bool begin(); // BEGIN IMMEDIATE: writers queue up front instead of failing to upgrade
    bool commit();
    void rollback();

    sqlite3* handle() const { return m_db; }

    /** Statements that failed since the last reset: a request that saw one failed. */
    int failures() const { return m_failures; }
    void resetFailures() { m_failures = 0; }
    void noteFailure() { ++m_failures; }

private:
    explicit Connection(sqlite3* db);

    sqlite3* m_db;
    int m_failures = 0;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};

/** @short A write transaction that rolls back unless committed. */
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool active() const { return m_active; }
    bool commit();

private:
    Connection& m_connection;
    bool m_active;
};

class ConnectionPool;

/** @short A connection borrowed from the pool for one request. */
class PooledConnection {
public:
    PooledConnection(ConnectionPool& pool, std::unique_ptr<Connection> connection);
    ~PooledConnection();
    PooledConnection(const PooledConnection&) = delete;
    PooledConnection& operator=(const PooledConnection&) = delete;

    explicit operator bool() const { return m_connection != nullptr; }
    Connection& operator*() const { return *m_connection; }
    Connection* operator->() const { return m_connection.get(); }

private:
    ConnectionPool& m_pool;
    std::unique_ptr<Connection> m_connection;
};

/** @short Connections to one database file, one per concurrently serving thread. */
class ConnectionPool {
public:
    explicit ConnectionPool(std::string path);
    PooledConnection acquire();

private:
    friend class PooledConnection;
    void release(std::unique_ptr<Connection> connection);

    std::string m_path;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Connection>> m_idle;
};

/** Creates or migrates the schema; false with a message when the file cannot be used. */
bool migrateSchema(Connection& connection, std::string& error);

} // namespace lumora
