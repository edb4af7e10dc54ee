#pragma once

// The two server classes as the client asks for them and the server offers them: identities, the
// methods of their dispatch interfaces and the providers behind them. The server's method tables and
// call gate, the client's calls and rights checks all read this one description.

#include "shared/interface/methodinfo.h"
#include "shared/interface/providerinfo.h"
#include "shared/interface/reportsinterface.h"
#include "shared/interface/taskarionsinterface.h"

#include <array>
#include <span>
#include <string_view>

namespace tk::iface {

struct ServerClass
{
    std::string_view coClass;
    std::string_view clsid;
    std::string_view progId;
    std::string_view interfaceName;
    std::string_view iid;
    std::span<const MethodInfo> methods;
    std::span<const ProviderInfo> providers;
};

inline constexpr ServerClass kRdm_Taskarions{
    "Rdm_Taskarions",        "{B5B287A5-768D-4B8D-93A4-B5B962244934}", "TaskarionServer.Rdm_Taskarions",
    "IRdm_Taskarions",       "{B421BB1F-8F6F-4834-B384-89D0B8DEA040}", kIRdm_TaskarionsMethods,
    kRdm_TaskarionsProviders};

inline constexpr ServerClass kRdm_Reports{
    "Rdm_Reports",        "{DF140505-10D5-4431-8217-ACD2DA23221B}", "TaskarionServer.Rdm_Reports",
    "IRdm_Reports",       "{2EA9973D-5B2E-4807-8BB6-2C2C9C76BAEA}", kIRdm_ReportsMethods,
    kRdm_ReportsProviders};

inline constexpr std::array<const ServerClass*, 2> kServerClasses{&kRdm_Taskarions, &kRdm_Reports};

constexpr const MethodInfo* findMethod(const ServerClass& cls, std::string_view name)
{
    for (const MethodInfo& m : cls.methods)
        if (sameName(m.name, name))
            return &m;
    return nullptr;
}

constexpr const MethodInfo* findMethod(const ServerClass& cls, int dispId)
{
    for (const MethodInfo& m : cls.methods)
        if (m.dispId == dispId)
            return &m;
    return nullptr;
}

// Provider names are matched without regard to letter case, as the wire's provider calls are.
constexpr const ProviderInfo* findProvider(const ServerClass& cls, std::string_view name)
{
    for (const ProviderInfo& p : cls.providers)
        if (sameName(p.name, name))
            return &p;
    return nullptr;
}

// The class asked for by its class identifier, without regard to letter case.
constexpr const ServerClass* findServerClass(std::string_view clsid)
{
    for (const ServerClass* cls : kServerClasses)
        if (sameName(cls->clsid, clsid))
            return cls;
    return nullptr;
}

} // namespace tk::iface
