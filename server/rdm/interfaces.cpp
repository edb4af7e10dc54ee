/*
 * Turns a server class's static table into the wire's interface description, and gives, by method
 * name, the transaction mode and required right a call runs with.
 */
#include "server/rdm/interfaces.h"

namespace tk::server {

namespace {

// The view's length is passed because its text need not end in a null.
QString text(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

const tk::iface::MethodInfo* methodNamed(const tk::iface::ServerClass& serverClass, const QString& method)
{
    // The Latin-1 bytes live in name until the look-up returns, so the view below stays valid.
    const QByteArray name = method.toLatin1();
    return tk::iface::findMethod(serverClass, std::string_view(name.constData(), name.size()));
}

} // namespace

tk::remoting::InterfaceDescription describeInterface(const tk::iface::ServerClass& serverClass)
{
    tk::remoting::InterfaceDescription d;
    d.name = text(serverClass.interfaceName);
    d.iid = QUuid::fromString(text(serverClass.iid));
    for (const tk::iface::MethodInfo& m : serverClass.methods) {
        tk::remoting::MethodDescription md;
        md.dispId = m.dispId;
        md.name = text(m.name);
        for (const tk::iface::MethodParam& p : m.params())
            md.parameters << text(p.name);
        md.result = m.result;
        d.methods << md;
    }
    return d;
}

tk::db::Transaction::Mode transactionMode(const tk::iface::ServerClass& serverClass, const QString& method)
{
    const tk::iface::MethodInfo* m = methodNamed(serverClass, method);
    return m && m->writes() ? tk::db::Transaction::Mode::Immediate : tk::db::Transaction::Mode::ReadOnly;
}

QString requiredRight(const tk::iface::ServerClass& serverClass, const QString& method)
{
    const tk::iface::MethodInfo* m = methodNamed(serverClass, method);
    return m ? text(m->right) : QString();
}

} // namespace tk::server
