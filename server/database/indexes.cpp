#include "server/database/indexes.h"

#include "server/database/databasefile.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QList>
#include <utility>

namespace tk::server {

namespace {

// The indexes of the delivered layout by name, as SQLite itself reads them from the layout.
QList<std::pair<QString, QString>> deliveredIndexes()
{
    tk::db::SessionSettings settings;
    settings.databaseFile = QStringLiteral(":memory:");
    settings.createIfMissing = true;
    tk::db::Session layout(settings);
    layout.execute(deliveredSchema());
    tk::db::Query q(layout);
    q.setSql(QStringLiteral("select name, sql from sqlite_schema where type='index' and sql is not null"));
    QList<std::pair<QString, QString>> indexes;
    for (q.open(); !q.eof(); q.next())
        indexes.append({q.value(0).toString(), q.value(1).toString()});
    return indexes;
}

} // namespace

void EnsureIndexes(tk::db::Session& session)
{
    tk::db::Transaction tx(session);
    tk::db::Query exists(session);
    exists.setSql(QStringLiteral("select 1 from sqlite_schema where type='index' and name=:name collate nocase"));
    for (const auto& [name, sql] : deliveredIndexes()) {
        exists.setParam(QStringLiteral("name"), name);
        exists.open();
        const bool present = !exists.eof();
        exists.close();
        if (!present)
            session.execute(sql);
    }
    tx.commit();
}

} // namespace tk::server
