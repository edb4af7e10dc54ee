/*
 * Opens one SQLite connection per Session and runs statements on it. Every failed engine call
 * becomes a DbError carrying the engine's message, code and statement text. The constructor opens
 * the file and reads the schema once, so a file that is no database fails at once. It then
 * switches a writable, sound database to WAL at the chosen flush level, and any failure closes the
 * handle before the error leaves. While query-only is on, execute prepares each statement itself
 * so checkMayRun can refuse a write before it runs. The schema helpers each run a Query on this
 * same connection.
 */
#include "platform/db/session.h"

#include "platform/db/query.h"

#include <QFileInfo>
#include <memory>
#include <sqlite3.h>

namespace tk::db {

Session::Session(const SessionSettings& settings)
    : m_settings(settings)
{
    const QString file = settings.databaseFile;
    if (!settings.createIfMissing && !QFileInfo::exists(file))
        throw DbError(QStringLiteral("Database '%1' does not exist").arg(file));
    // NOMUTEX drops the engine's own locking of the connection, which holds because a Session is
    // used by one thread only.
    int flags = (settings.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (settings.createIfMissing && !settings.readOnly)
        flags |= SQLITE_OPEN_CREATE;
    // The engine may hand back a handle even when opening fails, so its message is preferred and
    // the handle is closed in the catch below.
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr);
    try {
        if (rc != SQLITE_OK)
            throw DbError(QStringLiteral("Cannot open database '%1': %2")
                              .arg(file, QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc))),
                          rc);
        // Extended codes are on from here, so a check for a primary code must mask the low byte,
        // as the damaged-schema test does.
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, settings.busyTimeoutMs);
        // The first statement reads the header, so a file that is no database fails here, by name.
        bool schemaRead = true;
        try {
            execute(QStringLiteral("select count(*) from sqlite_schema"));
        } catch (const DbError& e) {
            // Masking with 0xff reduces any extended corruption code to SQLITE_CORRUPT; every
            // other failure, or any failure without opensWithDamagedSchema, still ends the open.
            if (!settings.opensWithDamagedSchema || (e.code() & 0xff) != SQLITE_CORRUPT)
                throw;
            // The file keeps the journal mode it was given when it was sound; these need the schema.
            schemaRead = false;
        }
        // A read-only session, or one whose schema could not be read, leaves the journal and flush
        // settings as the file has them.
        if (!settings.readOnly && schemaRead) {
            execute(QStringLiteral("PRAGMA journal_mode=WAL"));
            execute(settings.forcedFlush ? QStringLiteral("PRAGMA synchronous=FULL")
                                         : QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
    } catch (const DbError& e) {
        // Closing here keeps a half-opened handle from outliving the failed constructor, whose
        // destructor will not run.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        // Errors from the open call already start with the prefix; those from the first statements
        // get it added, so every message names the file once.
        throw DbError(e.message().startsWith(QLatin1String("Cannot open"))
                          ? e.message()
                          : QStringLiteral("Cannot open database '%1': %2").arg(file, e.message()),
                      e.code());
    }
}

Session::~Session()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Session::check(int rc, const QString& sql) const
{
    // ROW and DONE are the normal results of stepping, so they pass as success along with OK.
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc, sql);
}

void Session::execute(const QString& sql)
{
    // Query-only needs each statement prepared separately so its read-only state can be tested
    // before it runs.
    if (m_queryOnly) {
        executeQueryOnly(sql);
        return;
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The engine's message is preferred; the generic text for the code stands in only when
        // none was given.
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw DbError(message, rc, sql);
    }
}

QStringList Session::tables() const
{
    // Query takes a non-const session, and these lookups only read.
    Query q(const_cast<Session&>(*this));
    q.setSql(
        QStringLiteral("select name from sqlite_schema where type='table' and name not like 'sqlite_%' order by name"));
    QStringList names;
    for (q.open(); !q.eof(); q.next())
        names << q.value(0).toString();
    return names;
}

bool Session::hasTable(const QString& table) const
{
    Query q(const_cast<Session&>(*this));
    // Matched without case, as the engine matches table names.
    q.setSql(QStringLiteral("select 1 from sqlite_schema where type='table' and name = :t collate nocase"));
    q.setParam(QStringLiteral("t"), table);
    q.open();
    return !q.eof();
}

QList<ColumnInfo> Session::columns(const QString& table) const
{
    Query q(const_cast<Session&>(*this));
    q.setSql(QStringLiteral("select name, type, pk from pragma_table_info(:t)"));
    q.setParam(QStringLiteral("t"), table);
    QList<ColumnInfo> result;
    for (q.open(); !q.eof(); q.next())
        result.append(ColumnInfo{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt() > 0});
    return result;
}

bool Session::hasColumn(const QString& table, const QString& column) const
{
    for (const auto& c : columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void Session::checkMayRun(sqlite3_stmt* stmt, const QString& sql) const
{
    // The engine reports whether the prepared statement leaves the database unchanged; anything
    // else is refused with the read-only code before stepping.
    if (m_queryOnly && !sqlite3_stmt_readonly(stmt))
        throw DbError(QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)), SQLITE_READONLY, sql);
}

void Session::executeQueryOnly(const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    const char* next = text.constData();
    // Each pass prepares the statement at next and moves next to the text after it, until the text
    // is used up.
    while (*next) {
        sqlite3_stmt* raw = nullptr;
        check(sqlite3_prepare_v2(m_db, next, -1, &raw, &next), sql);
        if (!raw) // only blanks or a comment left
            break;
        // Finalized on every way out of the pass, thrown errors included.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
        checkMayRun(stmt.get(), sql);
        int rc;
        // Rows are stepped past and dropped: only completion matters here.
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) { }
        if (rc != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc, sql);
    }
}

} // namespace tk::db
