#pragma once

#include "platform/db/dberror.h"

#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace tk::db {

struct SessionSettings
{
    QString databaseFile;
    bool createIfMissing = false;
    bool readOnly = false;
    // Every commit reaches the disk before it returns (synchronous=FULL); off, a commit may be lost
    // on power failure but never corrupts the file (WAL with synchronous=NORMAL).
    bool forcedFlush = true;
    // How long a statement waits for another session's write lock. SQLite locks the whole database
    // for a write, so this is longer than a record-lock retry loop would be.
    int busyTimeoutMs = 10000;
    // Opens even when a page of the schema table is damaged, for the session that repairs it: every
    // statement fails until then. A file that is no database is refused all the same.
    bool opensWithDamagedSchema = false;
};

struct ColumnInfo
{
    QString name; // as the table declares it
    QString declared; // declared type, e.g. "varchar(50)"
    bool primaryKey = false;
};

// One connection to the database, used by one thread only.
class Session
{
public:
    explicit Session(const SessionSettings& settings);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    sqlite3* handle() const { return m_db; }
    const SessionSettings& settings() const { return m_settings; }

    // Runs statements without parameters (several may be separated by ';').
    void execute(const QString& sql);

    bool hasTable(const QString& table) const;
    QStringList tables() const;
    QList<ColumnInfo> columns(const QString& table) const;
    bool hasColumn(const QString& table, const QString& column) const;

    int transactionDepth() const { return m_depth; }

    // While on, every statement that would change the database is refused before it runs. Kept here
    // rather than in the engine's query_only setting: changing that setting recompiles every prepared
    // statement of the session.
    void setQueryOnly(bool on) { m_queryOnly = on; }
    bool queryOnly() const { return m_queryOnly; }
    // Throws, as the engine does for a read-only database, when query-only is on and `stmt` writes.
    void checkMayRun(sqlite3_stmt* stmt, const QString& sql) const;

    // Throws DbError with the engine's message and code for a failed SQLite call.
    void check(int rc, const QString& sql = {}) const;

private:
    void executeQueryOnly(const QString& sql);

    friend class Transaction;
    sqlite3* m_db = nullptr;
    SessionSettings m_settings;
    int m_depth = 0;
    bool m_queryOnly = false;
};

} // namespace tk::db
