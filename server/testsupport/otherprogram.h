#pragma once

#include <QProcess>
#include <QString>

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
