#pragma once

#include "server/testsupport/serverdatafolder.h"

#include "server/general/dtm_geral.h"
#include "server/rdm/workquery.h"
#include "server/window/form_principal.h"

#include "platform/ui/modal.h"
#include "platform/ui/testing/formdriver.h"
#include "platform/ui/testing/messagerecorder.h"

#include <QDialog>
#include <memory>

// The server's general data module on a new data folder and its window, with every message box
// answered by the recorder.
class ServerWindowTest : public ServerDataFolder
{
protected:
    tk::ui::testing::MessageRecorder boxes;
    std::unique_ptr<tk::server::Tdtm_geral> dtm;
    std::unique_ptr<tk::server::TForm_principal> window;
    QDateTime now{QDate(2024, 5, 6), QTime(7, 8, 9)};

    void SetUp() override
    {
        ServerDataFolder::SetUp();
        dtm = std::make_unique<tk::server::Tdtm_geral>();
        // Backups are named by the second; the clock moves on by the pause after each command.
        dtm->setClock({[this] { return now; }, [this](int ms) { now = now.addMSecs(ms); }});
        window = std::make_unique<tk::server::TForm_principal>(*dtm);
        dtm->cds_pcs.open();
    }

    void TearDown() override
    {
        window.reset();
        dtm.reset();
        ServerDataFolder::TearDown();
    }

    tk::db::Session& db() { return dtm->dtb_geral(); }
    QStringList computers() { return rows(db(), "select C_CodPc, C_NomePc from pcs order by C_CodPc"); }

    // Computers stored as another client would store them, with the codes the server hands out.
    void insertComputers(const QStringList& names)
    {
        for (const QString& name : names) {
            tk::db::Query q(db());
            q.setSql("insert into pcs (C_CodPc, C_NomePc) values (:c, :n)");
            q.setParam("c", tk::server::nextEntityKey(dtm->qry_geral, "pcs"));
            q.setParam("n", name);
            q.execute();
        }
        dtm->cds_pcs.refresh();
    }
};
