#include "client/startup/programbody.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_clientes.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/mainwindow/form_principal.h"
#include "client/reports/dtm_relats.h"
#include "client/reports/dtm_reports.h"
#include "client/signin/form_login.h"
#include "client/startup/form_splash.h"

#include "platform/remoting/socketconnection.h"
#include "platform/ui/applicationtitle.h"
#include "platform/ui/guard.h"
#include "platform/ui/silentabort.h"
#include "platform/ui/style.h"

#include <QApplication>
#include <QTimer>

namespace tk::client {

ClientProgram::ClientProgram() = default;
ClientProgram::~ClientProgram() = default;

std::unique_ptr<ClientProgram> startClient(const Sleeper& sleep)
{
    QApplication::setApplicationName(QStringLiteral("Taskarion"));
    tk::ui::setApplicationTitle(QStringLiteral("Taskarion"));
    if (auto* app = qobject_cast<QApplication*>(QApplication::instance()))
        tk::ui::applyApplicationStyle(*app);

    auto program = std::make_unique<ClientProgram>();
    {
        auto splash = makeForm_Splash();
        splash->showNow();
        StartSocketServer(sleep);
        program->m_geral = std::make_unique<TDtm_geral>();
        // Every later step needs the server; the user has been told to check it and start again.
        if (!program->m_geral->sck_taskarion().isConnected())
            return nullptr;
        program->m_taskarions = std::make_unique<TDtm_Taskarions>(*program->m_geral);
        program->m_clientes = std::make_unique<Tdtm_Clientes>(*program->m_geral);
        program->m_relats = std::make_unique<Tdtm_relats>(*program->m_geral);
        program->m_reports = std::make_unique<Tdtm_reports>(*program->m_geral, *program->m_relats);
        program->m_principal =
            std::make_unique<TForm_Principal>(*program->m_geral, *program->m_taskarions, *program->m_clientes);
        program->m_principal->commands().reports().setReportModule(*program->m_relats);
        program->m_principal->commands().reports().setClientReportModule(*program->m_reports);
    }
    TForm_Principal& principal = *program->m_principal;
    TDtm_geral& geral = *program->m_geral;
    const bool admitted = geral.Existe_Admin() ? ShowLogin(geral, principal) : principal.CreateFirstAdministrator();
    if (!admitted)
        return nullptr;
    // A server that restarted knows nobody: the user signs in again, or the program ends. Whoever signs
    // in may hold other rights than the user before; the window follows them once the fetch that
    // asked for the sign-in is over.
    geral.setSignInAgain([&geral, &principal] {
        if (!ShowLogin(geral, principal)) {
            QCoreApplication::exit(0);
            tk::ui::abortSilently();
        }
        QTimer::singleShot(0, &principal,
                           tk::ui::guardedAt([&principal] { principal.ApplyUserRights(); },
                                             QStringLiteral("TForm_Principal.ApplyUserRights")));
    });
    program->m_taskarions->OpenDataSets();
    principal.show();
    return program;
}

} // namespace tk::client
