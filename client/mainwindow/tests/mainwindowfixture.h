#pragma once

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_clientes.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/mainwindow/form_principal.h"
#include "client/testsupport/clientfixture.h"

#include "platform/db/valuecodec.h"

// The client's modules on a real server whose first administrator is signed in, and the main
// window over them once createWindow has run. The client's clock stands at kMainWindowNow.
inline const QDateTime kMainWindowNow = tk::db::wallClock(QDate(2024, 3, 5), QTime(10, 0));

class MainWindowFixture : public ClientFixture
{
protected:
    std::unique_ptr<tk::client::TDtm_geral> geral;
    std::unique_ptr<tk::client::TDtm_Taskarions> taskarions;
    std::unique_ptr<tk::client::Tdtm_Clientes> clientes;
    std::unique_ptr<tk::client::TForm_Principal> window;

    void SetUp() override
    {
        ClientFixture::SetUp();
        geral = std::make_unique<tk::client::TDtm_geral>();
        geral->Administrador_cadastrado_ok("Admin", "admin", "pw");
    }

    void TearDown() override
    {
        window.reset();
        clientes.reset();
        taskarions.reset();
        geral.reset();
        ClientFixture::TearDown();
    }

    void createWindow(int screenWidth = 800)
    {
        taskarions = std::make_unique<tk::client::TDtm_Taskarions>(*geral, [] { return kMainWindowNow; });
        clientes = std::make_unique<tk::client::Tdtm_Clientes>(*geral);
        window = std::make_unique<tk::client::TForm_Principal>(*geral, *taskarions, *clientes, screenWidth);
    }
};
