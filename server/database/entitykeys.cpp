/*
 * Restores the cfgs rows that hand out entity keys. ReseedEntityKeys first copies each delivered
 * row whose entity has none, read from an in-memory copy of the layout. It then sets each entity's
 * c_chave to its table's highest key wherever the stored value is lower or null. Both steps run in
 * one Transaction that commits only after both finish.
 */
#include "server/database/entitykeys.h"

#include "server/database/databasefile.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace tk::server {

namespace {

void insertDeliveredRows(tk::db::Session& session)
{
    const std::unique_ptr<tk::db::Session> layout = openDeliveredLayout();
    tk::db::Query delivered(*layout);
    delivered.setSql(QStringLiteral("select c_entidade, c_chave from cfgs"));
    tk::db::Query insert(session);
    insert.setSql(QStringLiteral("insert into cfgs (c_entidade, c_chave) select :entity, :key "
                                 "where not exists (select 1 from cfgs where c_entidade = :entity)"));
    for (delivered.open(); !delivered.eof(); delivered.next()) {
        insert.setParam(QStringLiteral("entity"), delivered.value(0));
        insert.setParam(QStringLiteral("key"), delivered.value(1));
        insert.execute();
    }
}

// An entity is named after its table, in capitals and sometimes in the plural ("CATEGORIAS" for
// categoria); its keys are the table's single-column primary key.
void raiseAboveKeysInUse(tk::db::Session& session)
{
    for (const QString& table : session.tables()) {
        QString key;
        int keys = 0;
        for (const tk::db::ColumnInfo& column : session.columns(table)) {
            if (column.primaryKey) {
                key = column.name;
                ++keys;
            }
        }
        // Tables keyed by several columns, or by none (items, for example), have no counter to
        // raise and are skipped.
        if (keys != 1)
            continue;
        tk::db::Query raise(session);
        // Example: categoria has C_codcatego values up to 7, so a row for CATEGORIA or CATEGORIAS
        // holding null or 3 becomes 7, while one holding 9 is left alone. A value is never
        // lowered. Table and key names are spliced in as quoted identifiers; only the entity name
        // is bound.
        raise.setSql(QStringLiteral("update cfgs set c_chave = (select max(\"%2\") from \"%1\") "
                                    "where upper(c_entidade) in (upper(:table), upper(:table) || 'S') "
                                    "and coalesce(c_chave, 0) < (select coalesce(max(\"%2\"), 0) from \"%1\")")
                         .arg(table, key));
        raise.setParam(QStringLiteral("table"), table);
        raise.execute();
    }
}

} // namespace

void ReseedEntityKeys(tk::db::Session& session)
{
    tk::db::Transaction tx(session);
    insertDeliveredRows(session);
    // Runs after the insert, so the rows just put back are raised too.
    raiseAboveKeysInUse(session);
    tx.commit();
}

} // namespace tk::server
