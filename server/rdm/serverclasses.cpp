/*
 * Describes the two remote classes the server offers: describe turns an interface identity into a
 * class id, program id, description and factory, and serverClasses gives both classes one shared
 * sign-in throttle.
 */
#include "server/rdm/serverclasses.h"

#include "server/database/databasefile.h"
#include "server/rdm/callgate.h"
#include "server/rdm/interfaces.h"
#include "server/rdm/rdm_reports.h"
#include "server/rdm/rdm_taskarions.h"

#include "platform/remoting/classregistration.h"

namespace tk::server {

namespace {

QString text(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

void updateClassRegistration(bool registering, const tk::remoting::ServerClass& serverClass)
{
    if (registering)
        tk::remoting::registerTransports(serverClass.clsid);
    else
        tk::remoting::unregisterTransports(serverClass.clsid);
}

template<class Module, typename... Shared>
tk::remoting::ServerClass describe(const tk::iface::ServerClass& identity, Shared... shared)
{
    tk::remoting::ServerClass c;
    c.clsid = QUuid::fromString(text(identity.clsid));
    c.progId = text(identity.progId);
    c.description = text(identity.coClass) + QStringLiteral(" Object");
    // Each call of the factory opens a new database connection, builds a fresh module on it and
    // wraps the module behind the call gate; every module gets a copy of the same shared values.
    c.factory = [shared...] { return behindCallGate(std::make_unique<Module>(ConnectDatabase(), shared...)); };
    c.updateRegistration = updateClassRegistration;
    return c;
}

} // namespace

QList<tk::remoting::ServerClass> serverClasses(std::shared_ptr<SignInThrottle> throttle)
{
    // A missing throttle is created once here, so both classes still share it.
    if (!throttle)
        throttle = std::make_shared<SignInThrottle>();
    return {describe<TRdm_Taskarions>(tk::iface::kRdm_Taskarions, throttle),
            describe<TRdm_Reports>(tk::iface::kRdm_Reports, throttle)};
}

} // namespace tk::server
