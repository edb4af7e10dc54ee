/*
 * Adds the computer the client runs on to the registered computers unless its registered name is
 * listed already; a refused row is cancelled, shown as a warning, and ends the handler by a silent
 * abort.
 */
#include "client/signin/thiscomputer.h"

#include "client/connection/dtm_geral.h"

#include "shared/interface/computername.h"

#include "platform/dataset/clientdataset.h"
#include "platform/shell/shell.h"
#include "platform/ui/forms/applyupdates.h"
#include "platform/ui/silentabort.h"

namespace tk::client {

void RegisterThisComputer(TDtm_geral& geral, tk::dataset::ClientDataSet& cds_pcs)
{
    const QString computer = tk::shell::shell().computerName();
    const QString registered = tk::iface::registeredComputerName(computer);
    if (geral.Computador_existe_na_lista_computadores(registered))
        return;
    // Whatever stops the registration (the row refused, the key not handed out, the server's error) is
    // told as its refusal: the run stays open to try again.
    bool refused = false;
    QString refusal;
    try {
        if (!cds_pcs.isActive())
            cds_pcs.open();
        cds_pcs.append();
        cds_pcs.setValue(QStringLiteral("C_NomePc"), registered);
        cds_pcs.post();
        // applyUpdates(0) returns how many rows the server refused, so any count above zero, such
        // as 1, makes this a refusal.
        refused = cds_pcs.applyUpdates(0) > 0;
        if (refused)
            refusal = cds_pcs.firstRefusal();
    } catch (const tk::ui::SilentAbort&) {
        // A silent abort from below passes on unchanged, but only after the appended row is
        // dropped, so a later try starts clean.
        tk::ui::cancelPending(cds_pcs);
        throw;
    } catch (const std::exception& e) {
        refused = true;
        refusal = QString::fromUtf8(e.what());
    } catch (...) {
        tk::ui::cancelPending(cds_pcs);
        throw;
    }
    if (!refused)
        return;
    tk::ui::cancelPending(cds_pcs);
    geral.TeMessage(QStringLiteral("This computer, ") + computer
                        + QStringLiteral(", could not be added to the registered computers:") + QChar(13) + refusal,
                    tk::ui::MessageType::Warning);
    // The warning alone tells the user, and the abort ends the handler without a second report.
    tk::ui::abortSilently();
}

} // namespace tk::client
