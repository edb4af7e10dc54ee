#pragma once

#include "server/database/databasefile.h"

#include "platform/db/query.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

// Another program on the server's database: it opens the file, reads and closes it, as a database
// browser or the sqlite3 shell does. A program that finds nobody else holding the database takes
// itself for its last user and removes the journal files on close. Returns the program's exit code.
inline int openAndCloseElsewhere(const QString& database)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {database, QStringLiteral("select count(*) from pcs;")});
    if (!sqlite.waitForFinished(-1))
        return -1;
    return sqlite.exitStatus() == QProcess::NormalExit ? sqlite.exitCode() : -1;
}

// Whether a server still holds its database as its own: another program opens and closes the
// database, a client connects, `write` stores a computer and `end` ends the server. Returns the names
// of the computers stored once all is closed, which hold the one written last only when the server's
// hold was never loosened. The database's name is taken by value: it may belong to the server that
// `end` ends.
inline QStringList computersStoredPastAnotherProgram(QString database, const std::function<void()>& write,
                                                     const std::function<void()>& end)
{
    if (openAndCloseElsewhere(database) != 0)
        return {QStringLiteral("the other program failed")};
    auto client = tk::server::ConnectDatabase();
    write();
    end();
    client.reset();

    tk::db::SessionSettings settings;
    settings.databaseFile = database;
    tk::db::Session after(settings);
    tk::db::Query q(after);
    q.setSql(QStringLiteral("select C_NomePc from pcs order by C_CodPc"));
    QStringList names;
    for (q.open(); !q.eof(); q.next())
        names << q.value(0).toString();
    return names;
}
