#include "server/rdm/interfaces.h"

namespace tk::server {

namespace {

QString text(std::string_view s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

std::optional<tk::remoting::VariantKind> resultKind(ValueKind kind)
{
    using tk::remoting::VariantKind;
    switch (kind) {
    case ValueKind::None: return std::nullopt;
    case ValueKind::Integer: return VariantKind::Integer;
    case ValueKind::Float: return VariantKind::Float;
    case ValueKind::Text: return VariantKind::String;
    case ValueKind::Date: return VariantKind::Date;
    case ValueKind::Boolean: return VariantKind::Boolean;
    }
    return std::nullopt;
}

} // namespace

tk::remoting::InterfaceDescription describeInterface(const ServerClass& serverClass)
{
    tk::remoting::InterfaceDescription d;
    d.name = text(serverClass.interfaceName);
    d.iid = QUuid::fromString(text(serverClass.iid));
    for (const MethodInfo& m : serverClass.methods) {
        tk::remoting::MethodDescription md;
        md.dispId = m.dispId;
        md.name = text(m.name);
        for (const MethodParam& p : m.params())
            md.parameters << text(p.name);
        md.result = resultKind(m.result);
        d.methods << md;
    }
    return d;
}

} // namespace tk::server
