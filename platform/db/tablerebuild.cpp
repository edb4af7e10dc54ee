#include "platform/db/tablerebuild.h"

#include "platform/db/query.h"
#include "platform/db/repairsupport.h"
#include "platform/db/rowsalvage.h"
#include "platform/db/session.h"
#include "platform/db/transaction.h"

#include <sqlite3.h>

namespace tk::db {

namespace {

struct SchemaEntry
{
    QString type;
    QString name;
    QString sql;
};

// The table's own definition first, then its indexes and triggers; the engine's automatic indexes
// come back with the table.
QList<SchemaEntry> definitionsOf(Session& session, const QString& table)
{
    Query q(session);
    q.setSql(QStringLiteral("select type, name, sql from main.sqlite_schema where tbl_name = :t collate nocase "
                            "and sql is not null order by type <> 'table', type"));
    q.setParam(QStringLiteral("t"), table);
    QList<SchemaEntry> entries;
    for (q.open(); !q.eof(); q.next())
        entries.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    if (entries.isEmpty() || entries.front().type != u"table")
        throw DbError(QStringLiteral("Table '%1' does not exist").arg(table));
    return entries;
}

// Counting reads only the pages' headers, so it often still works on a table whose rows cannot be
// read; the engine counts through an index when it can, so the table itself is counted too, and
// each index holds a row of every row as well. -1 when none answers.
qint64 countRows(Session& session, const QString& table, const QList<SchemaEntry>& entries)
{
    QStringList ways{QStringLiteral("select count(*) from main.%1").arg(quotedIdentifier(table)),
                     QStringLiteral("select count(*) from main.%1 not indexed").arg(quotedIdentifier(table))};
    for (const SchemaEntry& e : entries)
        if (e.type == u"index" && !e.sql.contains(QLatin1String(" where "), Qt::CaseInsensitive))
            ways << QStringLiteral("select count(*) from main.%1 indexed by %2")
                        .arg(quotedIdentifier(table), quotedIdentifier(e.name));
    for (const QString& sql : ways) {
        try {
            Query q(session);
            q.setSql(sql);
            q.open();
            return q.value(0).toLongLong();
        } catch (const DbError&) {
        }
    }
    return -1;
}

class HoldingTable
{
public:
    HoldingTable(Session& session, int columns)
        : m_session(session)
        , m_columns(columns)
    {
        QStringList names{QStringLiteral("r")};
        for (int i = 0; i < columns; ++i)
            names << QStringLiteral("c%1").arg(i);
        // Columns without a type keep every value exactly as it was stored.
        session.execute(QStringLiteral("drop table if exists temp.tk_rebuild; create temp table tk_rebuild(%1)")
                            .arg(names.join(u',')));
        const QByteArray insert = QStringLiteral("insert into temp.tk_rebuild values (?%1)")
                                      .arg(QStringLiteral(", ?").repeated(columns))
                                      .toUtf8();
        session.check(sqlite3_prepare_v2(session.handle(), insert.constData(), -1, &m_insert, nullptr));
    }
    ~HoldingTable()
    {
        sqlite3_finalize(m_insert);
        try {
            m_session.execute(QStringLiteral("drop table if exists temp.tk_rebuild"));
        } catch (const DbError&) {
            // The temporary table ends with the session at the latest.
        }
    }
    HoldingTable(const HoldingTable&) = delete;
    HoldingTable& operator=(const HoldingTable&) = delete;

    void add(sqlite3_stmt* row)
    {
        for (int i = 0; i <= m_columns; ++i)
            sqlite3_bind_value(m_insert, i + 1, sqlite3_column_value(row, i));
        const int rc = sqlite3_step(m_insert);
        sqlite3_reset(m_insert);
        if (rc != SQLITE_DONE)
            m_session.check(rc);
    }

    void moveInto(const QString& table, const QList<ColumnInfo>& columns)
    {
        QStringList targets{QStringLiteral("rowid")};
        QStringList sources{QStringLiteral("r")};
        for (int i = 0; i < columns.size(); ++i) {
            targets << quotedIdentifier(columns[i].name);
            sources << QStringLiteral("c%1").arg(i);
        }
        m_session.execute(QStringLiteral("insert into main.%1 (%2) select %3 from temp.tk_rebuild order by r")
                              .arg(quotedIdentifier(table), targets.join(u','), sources.join(u',')));
    }

private:
    Session& m_session;
    int m_columns;
    sqlite3_stmt* m_insert = nullptr;
};

qint64 schemaVersion(Session& session)
{
    Query q(session);
    q.setSql(QStringLiteral("PRAGMA schema_version"));
    q.open();
    return q.value(0).toLongLong();
}

// Takes the table, its indexes and its triggers out of the schema without visiting their pages. The
// new schema version makes every session read the schema again, this one included.
void unlinkTable(Session& session, const QString& table)
{
    const qint64 version = schemaVersion(session);
    session.execute(QStringLiteral("PRAGMA writable_schema=ON"));
    try {
        Query del(session);
        del.setSql(QStringLiteral("delete from main.sqlite_schema where tbl_name = :t collate nocase "
                                  "and type in ('table', 'index', 'trigger')"));
        del.setParam(QStringLiteral("t"), table);
        del.execute();
        session.execute(QStringLiteral("PRAGMA schema_version=%1").arg(version + 1));
    } catch (...) {
        session.execute(QStringLiteral("PRAGMA writable_schema=OFF"));
        throw;
    }
    session.execute(QStringLiteral("PRAGMA writable_schema=OFF"));
}

// Puts the kept rows in place of the table, the table's definitions applied anew. Dropping the old
// table may fail on a damaged page, and a transaction that met a damaged page refuses every later
// write: such a failure ends the transaction, and a second one unlinks the table instead.
bool replaceTable(Session& session, const QList<SchemaEntry>& entries, const QList<ColumnInfo>& columns,
                  HoldingTable& held)
{
    const QString name = entries.front().name;
    const auto rebuild = [&](bool unlink) {
        Transaction tx(session);
        if (unlink)
            unlinkTable(session, name);
        else
            session.execute(QStringLiteral("drop table main.%1").arg(quotedIdentifier(name)));
        session.execute(entries.front().sql);
        held.moveInto(name, columns);
        // Indexes and triggers last: the indexes are built from the kept rows, and no trigger fires on them.
        for (qsizetype i = 1; i < entries.size(); ++i)
            session.execute(entries[i].sql);
        tx.commit();
    };
    try {
        rebuild(false);
        return false;
    } catch (const DbError& e) {
        if (!isDamageCode(e.code()))
            throw;
    }
    rebuild(true);
    return true;
}

} // namespace

RebuildOutcome rebuildTable(Session& session, const QString& table)
{
    const QList<SchemaEntry> entries = definitionsOf(session, table);
    const QString name = entries.front().name;
    const QList<ColumnInfo> columns = session.columns(name);
    const qint64 before = countRows(session, name, entries);

    RebuildOutcome outcome;
    HoldingTable held(session, int(columns.size()));
    // Read outside any transaction: a transaction that met a damaged page refuses every later write.
    outcome.rowsKept = salvageRows(session, name, [&](sqlite3_stmt* row) { held.add(row); });

    outcome.pagesLeft = replaceTable(session, entries, columns, held);
    outcome.rowsLost = before < 0 ? -1 : std::max<qint64>(0, before - outcome.rowsKept);
    return outcome;
}

} // namespace tk::db
