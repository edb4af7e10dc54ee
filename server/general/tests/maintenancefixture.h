#pragma once

#include "server/testsupport/serverdatafolder.h"

#include "server/general/dtm_geral.h"
#include "server/settings/unt_lib.h"

#include "platform/ui/testing/messagerecorder.h"

#include <QDateTime>
#include <QDir>
#include <memory>

// The general data module on a new data folder, a backup folder stored with its trailing separator,
// and a clock that stands still until the module waits, which moves it on.
class MaintenanceTest : public ServerDataFolder
{
protected:
    tk::ui::testing::MessageRecorder boxes;
    QTemporaryDir backups;
    QDateTime now{QDate(2007, 3, 5), QTime(9, 4, 7)};
    QList<int> waits;
    std::unique_ptr<tk::server::Tdtm_geral> dtm;

    void SetUp() override
    {
        ServerDataFolder::SetUp();
        tk::server::Write_Backup_Path(backups.path() + u'/');
        dtm = std::make_unique<tk::server::Tdtm_geral>();
        dtm->setClock({[this] { return now; },
                       [this](int ms) {
                           waits << ms;
                           now = now.addMSecs(ms);
                       }});
    }

    void TearDown() override
    {
        dtm.reset();
        ServerDataFolder::TearDown();
    }

    tk::db::Session& db() { return dtm->dtb_geral(); }

    void addComputer(const QString& name)
    {
        tk::db::Query q(db());
        q.setSql("insert into pcs (C_CodPc, C_NomePc) values ((select coalesce(max(C_CodPc),0)+1 from pcs), :n)");
        q.setParam("n", name);
        q.execute();
    }
    QStringList computers() { return rows(db(), "select C_NomePc from pcs order by C_CodPc"); }

    // What is left in the data folder's private folder once a command is done.
    QStringList leftInTemp() const
    {
        return QDir(data.filePath("temp")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};
