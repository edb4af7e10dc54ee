#pragma once

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_clientes.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/mainwindow/form_principal.h"
#include "client/testsupport/clientfixture.h"

#include "platform/db/query.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/values/valuetext.h"

#include <QApplication>
#include <memory>

// The client's data modules and main window on a real server, signed in as the first
// administrator, on a clock that stands at 10:00 on 5 March 2024.
class MainWindowFixture : public ClientFixture
{
protected:
    static inline const QDateTime kNow = tk::values::wallClock(QDate(2024, 3, 5), QTime(10, 0));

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

    // The first column of the first row the statement selects, as text; "<none>" without a row.
    static QString stored(const QString& sql)
    {
        const auto session = tk::server::ConnectDatabase();
        tk::db::Query q(*session);
        q.setSql(sql);
        q.open();
        return q.eof() ? QStringLiteral("<none>") : q.value(0).toString();
    }

    // The window up and active, its list holding the focus, as the program leaves it at start.
    void showWindow()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        window->cxGrid1().setFocus();
        QApplication::processEvents();
    }

    // A command of the window by the name it goes by ("AddPartLine").
    tk::client::Command command(const QString& name) const
    {
        using tk::client::Action;
        for (const tk::client::EntityRow& row : window->commands().rows()) {
            for (Action action : {Action::Add, Action::Edit, Action::Delete, Action::List}) {
                if (window->commands().nameOf({row.kind, action}) == name)
                    return {row.kind, action};
            }
        }
        ADD_FAILURE() << "no command " << name.toStdString();
        return {tk::client::EntityKind::Order, Action::Edit};
    }
    void runCommand(const QString& name) { window->commands().run(command(name)); }

    // The modules select today's work orders once someone has signed in, as the program's start does.
    void createWindow(int screenWidth = 800)
    {
        taskarions = std::make_unique<tk::client::TDtm_Taskarions>(*geral, [] { return kNow; });
        clientes = std::make_unique<tk::client::Tdtm_Clientes>(*geral);
        window = std::make_unique<tk::client::TForm_Principal>(*geral, *taskarions, *clientes, screenWidth);
        taskarions->OpenDataSets();
    }
};
