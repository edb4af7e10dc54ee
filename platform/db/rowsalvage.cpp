#include "platform/db/rowsalvage.h"

#include "platform/db/repairsupport.h"
#include "platform/db/session.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <sqlite3.h>

namespace tk::db {

namespace {

constexpr qint64 lowestRowId = std::numeric_limits<qint64>::min();
constexpr qint64 highestRowId = std::numeric_limits<qint64>::max();

class Statement
{
public:
    Statement(Session& session, const QString& sql)
        : m_session(session)
    {
        const QByteArray text = sql.toUtf8();
        m_session.check(sqlite3_prepare_v2(m_session.handle(), text.constData(), int(text.size()), &m_stmt, nullptr),
                        sql);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }
    void start(qint64 rowId)
    {
        sqlite3_reset(m_stmt);
        sqlite3_bind_int64(m_stmt, 1, rowId);
    }
    // SQLITE_ROW, SQLITE_DONE, or a damage code; any other failure throws.
    int step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE && !isDamageCode(rc))
            m_session.check(rc);
        return rc;
    }

private:
    Session& m_session;
    sqlite3_stmt* m_stmt = nullptr;
};

class Salvager
{
public:
    Salvager(Session& session, const QString& quotedTable, const SalvagedRow& onRow)
        : m_session(session)
        , m_scan(session,
                 QStringLiteral("select rowid, * from main.%1 where rowid >= ?1 order by rowid").arg(quotedTable))
        , m_onRow(onRow)
    {
    }

    qint64 run()
    {
        std::optional<qint64> from = lowestRowId;
        while (from) {
            const std::optional<qint64> brokenAt = scanFrom(*from);
            if (!brokenAt)
                break;
            from = resumeAfterDamage(*brokenAt);
        }
        return m_told;
    }

private:
    // Reads on from a row id; answers where a damaged page broke the scan, or nothing at the end.
    std::optional<qint64> scanFrom(qint64 from)
    {
        restart(from);
        std::optional<qint64> next = from;
        int rc;
        while ((rc = m_scan.step()) == SQLITE_ROW) {
            const qint64 id = sqlite3_column_int64(m_scan.get(), 0);
            tell(m_scan);
            next = id == highestRowId ? std::nullopt : std::optional<qint64>(id + 1);
            if (!next)
                return std::nullopt;
        }
        return rc == SQLITE_DONE ? std::nullopt : next;
    }

    // A page that failed its check stays marked as loaded in the cache and would be read unchecked
    // the next time: the cache is dropped so that every seek checks afresh, and a scan's first step
    // goes as a probe's did.
    void restart(qint64 from)
    {
        m_scan.start(from);
        sqlite3_db_release_memory(m_session.handle());
    }

    bool seekable(qint64 from)
    {
        restart(from);
        return !isDamageCode(m_scan.step());
    }

    // The lowest row id from which a scan gets past its first step: the damaged page ends before it.
    // Distances between row ids are taken unsigned: they may span the whole 64-bit range.
    std::optional<qint64> resumeAfterDamage(qint64 broken)
    {
        if (seekable(broken))
            return broken;
        const quint64 room = quint64(highestRowId) - quint64(broken);
        qint64 failing = broken;
        qint64 candidate;
        for (quint64 stride = 1;; stride = stride > room / 2 ? room : stride * 2) {
            candidate = qint64(quint64(broken) + std::min(stride, room));
            if (seekable(candidate))
                break;
            if (stride >= room)
                return std::nullopt;
            failing = candidate;
        }
        while (quint64(candidate) - quint64(failing) > 1) {
            const qint64 middle = failing + qint64((quint64(candidate) - quint64(failing)) / 2);
            (seekable(middle) ? candidate : failing) = middle;
        }
        return candidate;
    }

    void tell(Statement& row)
    {
        m_onRow(row.get());
        ++m_told;
    }

    Session& m_session;
    Statement m_scan;
    const SalvagedRow& m_onRow;
    qint64 m_told = 0;
};

} // namespace

qint64 salvageRows(Session& session, const QString& table, const SalvagedRow& onRow)
{
    // Without the check a damaged cell pointer is read modulo the page size, and bytes that were
    // never a row come back as one.
    struct CellChecks
    {
        Session& session;
        explicit CellChecks(Session& s)
            : session(s)
        {
            session.execute(QStringLiteral("PRAGMA cell_size_check=ON"));
        }
        ~CellChecks()
        {
            try {
                session.execute(QStringLiteral("PRAGMA cell_size_check=OFF"));
            } catch (const DbError&) {
                // Left on, the session only reads more carefully.
            }
        }
    } checks(session);
    return Salvager(session, quotedIdentifier(table), onRow).run();
}

} // namespace tk::db
