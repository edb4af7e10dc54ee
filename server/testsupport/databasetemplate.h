#pragma once

#include "server/database/databasefile.h"
#include "server/database/upgrades.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The server's database is made once per test process and copied into each case's data folder:
// creating it and running the upgrades costs more than most cases themselves.
namespace tk::testing {

enum class DatabaseState { Delivered, Upgraded };

inline QString databaseTemplate(DatabaseState state)
{
    static QTemporaryDir folder;
    static const auto make = [](const QString& name, bool upgraded) {
        const QString file = folder.filePath(name);
        tk::server::CreateDeliveredDatabase(file);
        if (upgraded) {
            tk::db::SessionSettings settings;
            settings.databaseFile = file;
            tk::db::Session session(settings);
            tk::server::Upgrade_Database(session);
            // One file to copy, no journal beside it.
            session.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        return file;
    };
    // Each made on first use only: most test processes need one of the two.
    if (state == DatabaseState::Delivered) {
        static const QString delivered = make(QStringLiteral("delivered.db"), false);
        return delivered;
    }
    static const QString upgraded = make(QStringLiteral("upgraded.db"), true);
    return upgraded;
}

// Puts a copy of the database in the state given into the data folder, as the server would find it.
inline void installDatabase(const QString& dataFolder, DatabaseState state)
{
    const QString target = tk::server::databaseFileName(dataFolder);
    ASSERT_TRUE(QFile::copy(databaseTemplate(state), target)) << target.toStdString();
}

} // namespace tk::testing
