#include "baresqlite.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace benchdata {

namespace {
[[noreturn]] void fail(sqlite3* db, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::abort();
}
} // namespace

BareDatabase::BareDatabase(const QString& file)
{
    // Without SQLITE_OPEN_CREATE the file must already exist; with NOMUTEX the connection must not
    // be used by two threads at once.
    if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        fail(m_db, "open");
    // Waits up to 10,000 ms on another connection's lock before a statement gives SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 10000);
    execute("PRAGMA journal_mode=WAL");
    execute("PRAGMA synchronous=NORMAL");
}

// close_v2 postpones the close until every statement on the connection is finalized.
BareDatabase::~BareDatabase() { sqlite3_close_v2(m_db); }

void BareDatabase::execute(const char* sql)
{
    if (!tryExecute(sql))
        fail(m_db, sql);
}

bool BareDatabase::tryExecute(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

BareStatement::BareStatement(const BareDatabase& db, const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(db.handle(), text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr)
        != SQLITE_OK)
        fail(db.handle(), text.constData());
}

BareStatement::~BareStatement() { sqlite3_finalize(m_stmt); }

int BareStatement::parameter(const QString& name) const
{
    for (int i = 1, n = sqlite3_bind_parameter_count(m_stmt); i <= n; ++i)
        if (const char* p = sqlite3_bind_parameter_name(m_stmt, i);
            p && QString::fromUtf8(p + 1).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

void BareStatement::bind(int index, int value) { sqlite3_bind_int(m_stmt, index, value); }

void BareStatement::bind(int index, double value) { sqlite3_bind_double(m_stmt, index, value); }

void BareStatement::bind(int index, std::string_view utf8)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may point at a temporary.
    sqlite3_bind_text(m_stmt, index, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT);
}

void BareStatement::bindNull(int index) { sqlite3_bind_null(m_stmt, index); }

bool BareStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(sqlite3_db_handle(m_stmt), "step");
    return rc == SQLITE_ROW;
}

int BareStatement::stepToEnd()
{
    int rc;
    // The loop ends on SQLITE_DONE after the last row, or on the first error code.
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) { }
    return rc;
}

void BareStatement::reset() { sqlite3_reset(m_stmt); }

int BareStatement::columnCount() const { return sqlite3_column_count(m_stmt); }

int BareStatement::columnInt(int i) const { return sqlite3_column_int(m_stmt, i); }

std::string_view BareStatement::columnText(int i) const
{
    // Text is fetched before its byte count, the order SQLite requires since fetching may convert
    // the value; NULL gives an empty view.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return {p ? p : "", size_t(sqlite3_column_bytes(m_stmt, i))};
}

void BareStatement::readRow() const
{
    for (int i = 0, n = columnCount(); i < n; ++i) {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(m_stmt, i)); break;
        case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(m_stmt, i)); break;
        case SQLITE_NULL: break;
        default: benchmark::DoNotOptimize(columnText(i).size()); break;
        }
    }
}

} // namespace benchdata
