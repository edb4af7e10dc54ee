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
    };
}();

// The client report only reads.
inline constexpr std::array kRdm_ReportsProviders{readOnlyProvider("dts_clientes")};

} // namespace tk::iface
