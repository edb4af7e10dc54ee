/*
 * Brings the live database's indexes in line with the delivered layout. deliveredIndexes reads
 * each index's name, table, statement, ordered columns and uniqueness from an in-memory copy of
 * the layout. EnsureIndexes checks each one against the session and creates missing indexes. It
 * turns a plain index into the delivered unique one unless duplicateKeys finds rows that clash; in
 * that case a plain index stands in and the clashes are collected. Every change commits in one
 * transaction, and the warnings are logged after the commit.
 */
#include "server/database/indexes.h"

#include "server/database/databasefile.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QList>
#include <QtDebug>

namespace tk::server {

namespace {

struct DeliveredIndex
{
    QString name;
    QString table;
    QString sql;
    QStringList columns;
    bool unique = false;
};

// The indexes of the delivered layout, as SQLite itself reads them from the layout.
QList<DeliveredIndex> deliveredIndexes()
{
    const std::unique_ptr<tk::db::Session> layout = openDeliveredLayout();
    tk::db::Query q(*layout);
    q.setSql(QStringLiteral("select i.name, i.tbl_name, i.sql, l.\"unique\" from sqlite_schema i "
                            "join pragma_index_list(i.tbl_name) l on l.name = i.name "
                            "where i.type='index' and i.sql is not null"));
    tk::db::Query columns(*layout);
    columns.setSql(QStringLiteral("select name from pragma_index_info(:index) order by seqno"));
    QList<DeliveredIndex> indexes;
    for (q.open(); !q.eof(); q.next()) {
        DeliveredIndex index{
            q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), {}, q.value(3).toInt() != 0};
        columns.setParam(QStringLiteral("index"), index.name);
        for (columns.open(); !columns.eof(); columns.next())
            index.columns << columns.value(0).toString();
        // Closed before the next index rebinds :index on the same query.
        columns.close();
        indexes.append(index);
    }
    return indexes;
}

// Absent, plain or unique, as the database holds it.
enum class Present { No, Plain, Unique };

Present presence(tk::db::Session& session, const DeliveredIndex& index)
{
    tk::db::Query q(session);
    q.setSql(QStringLiteral("select \"unique\" from pragma_index_list(:table) where name=:name collate nocase"));
    q.setParam(QStringLiteral("table"), index.table);
    q.setParam(QStringLiteral("name"), index.name);
    q.open();
    if (q.eof())
        return Present::No;
    return q.value(0).toInt() != 0 ? Present::Unique : Present::Plain;
}

// The key values that more than one row holds. Rows with a null in the key never clash, as in a
// unique index.
QStringList duplicateKeys(tk::db::Session& session, const DeliveredIndex& index)
{
    const QString columns = index.columns.join(QStringLiteral(", "));
    tk::db::Query q(session);
    // For items on (C_CodOrder, C_SeqItem) this reads "select C_CodOrder, C_SeqItem, count(*) from
    // items where C_CodOrder is not null and C_SeqItem is not null group by C_CodOrder, C_SeqItem
    // having count(*) > 1". Names are spliced in unquoted.
    q.setSql(QStringLiteral("select %1, count(*) from %2 where %3 group by %1 having count(*) > 1")
                 .arg(columns, index.table,
                      index.columns.join(QStringLiteral(" is not null and ")) + QStringLiteral(" is not null")));
    QStringList found;
    for (q.open(); !q.eof(); q.next()) {
        QStringList values;
        for (int i = 0; i < index.columns.size(); ++i)
            values << q.value(i).toString();
        found << QStringLiteral("%1 (%2) = (%3): %4 rows")
                     .arg(index.table, columns, values.join(QStringLiteral(", ")))
                     .arg(q.value(int(index.columns.size())).toInt());
    }
    return found;
}

QString plainIndexSql(const DeliveredIndex& index)
{
    // Keeps the delivered name, so a later run finds this index as Plain and tries the unique one
    // again.
    return QStringLiteral("create index %1 on %2 (%3)")
        .arg(index.name, index.table, index.columns.join(QStringLiteral(", ")));
}

} // namespace

QStringList EnsureIndexes(tk::db::Session& session)
{
    QStringList duplicates;
    tk::db::Transaction tx(session);
    for (const DeliveredIndex& index : deliveredIndexes()) {
        const Present present = presence(session, index);
        // Skipped: any unique index already present, and a plain one where plain is delivered.
        // What remains is a missing index, or a plain index where a unique one is delivered.
        if (present == Present::Unique || (present == Present::Plain && !index.unique))
            continue;
        const QStringList clashes = index.unique ? duplicateKeys(session, index) : QStringList();
        if (!clashes.isEmpty()) {
            duplicates << clashes;
            if (present == Present::No)
                session.execute(plainIndexSql(index));
            continue;
        }
        if (present == Present::Plain)
            session.execute(QStringLiteral("drop index %1").arg(index.name));
        session.execute(index.sql);
    }
    tx.commit();
    // Warnings are written only after the commit, so a failed transaction logs nothing.
    for (const QString& line : duplicates)
        qWarning().noquote() << "Duplicate key, left as it is:" << line;
    return duplicates;
}

} // namespace tk::server
