#pragma once

// IRdm_Reports, the interface of the reports server class, and its one provider.

#include "shared/interface/methodinfo.h"
#include "shared/interface/providerinfo.h"

namespace tk::iface {

inline constexpr auto kIRdm_ReportsMethods = [] {
    using namespace detail;
    return std::array{
        method(301, "Selecionar_Cliente", {integer("CodCli")}),
        method(302, "Selecionar_Todos_Clientes", {}),
        // A reports connection signs in on its own, as the main connection does: it hands out clients.
        method(303, "usuario_valido", {text("User"), text("password")}, ValueKind::Boolean),
    };
}();

// The client report only reads, for any signed-in user.
inline constexpr std::array kRdm_ReportsProviders{readOnlyProvider("dts_clientes")};

} // namespace tk::iface
