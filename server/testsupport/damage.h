#pragma once

#include "platform/db/query.h"
#include "platform/db/session.h"

#include <QFile>
#include <QString>
#include <stdexcept>

// Ways to damage a database file on purpose, with no session open on it.
namespace damage {

// The index's rows no longer match the definition the schema gives for it; rebuilding it mends that.
inline void index(const QString& file, const QString& indexName, const QString& definitionNow)
{
    tk::db::SessionSettings s;
    s.databaseFile = file;
    tk::db::Session db(s);
    db.execute(QStringLiteral("PRAGMA writable_schema=ON; update sqlite_schema set sql='%1' where name='%2'; "
                              "PRAGMA writable_schema=OFF")
                   .arg(definitionNow, indexName));
}

// The cell pointers of the table's first page point outside the page: its rows are lost to the engine,
// and no index rebuild brings them back.
inline void rows(const QString& file, const QString& table)
{
    int page = 0;
    {
        tk::db::SessionSettings s;
        s.databaseFile = file;
        tk::db::Session db(s);
        tk::db::Query q(db);
        q.setSql(QStringLiteral("select rootpage from sqlite_schema where name=:t collate nocase"));
        q.setParam(QStringLiteral("t"), table);
        q.open();
        page = q.value(0).toInt();
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || page < 2)
        throw std::runtime_error("cannot damage the table");
    f.seek(qint64(page - 1) * 4096 + 8);
    f.write(QByteArray("\xff\xf0\xff\xf0", 4));
}

} // namespace damage
