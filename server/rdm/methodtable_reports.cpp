/*
 * Builds the Rdm_Reports method table once, on the first call, binding three method names to their
 * member functions; later calls share that same table.
 */
#include "server/rdm/interfaces.h"
#include "server/rdm/rdm_reports.h"

namespace tk::server {

const tk::remoting::MethodTable<TRdm_Reports>& TRdm_Reports::methodTable()
{
    static const auto table = [] {
        tk::remoting::MethodTable<TRdm_Reports> t(describeInterface(tk::iface::kRdm_Reports));
        t.bind("Selecionar_Cliente", &TRdm_Reports::Selecionar_Cliente)
            .bind("Selecionar_Todos_Clientes", &TRdm_Reports::Selecionar_Todos_Clientes)
            .bind("usuario_valido", &TRdm_Reports::usuario_valido);
        return t;
    }();
    return table;
}

} // namespace tk::server
