#include "platform/remoting/methodtable.h"

#include "platform/remoting/remoteerror.h"

#include <stdexcept>

namespace tk::remoting::detail {

MethodTableBase::MethodTableBase(InterfaceDescription description)
    : m_description(std::move(description))
{
}

void MethodTableBase::add(const QString& name, qsizetype argCount, bool anyResult, std::optional<ValueKind> resultKind,
                          Body body)
{
    const MethodDescription* declared = m_description.find(name);
    auto wrong = [&](const char* what) {
        throw std::logic_error(
            QStringLiteral("%1.%2: %3").arg(m_description.name, name, QLatin1String(what)).toStdString());
    };
    if (!declared)
        wrong("not declared by the interface");
    if (declared->parameters.size() != argCount)
        wrong("the body's parameter count differs from the declaration");
    if (!anyResult && declared->result != resultKind)
        wrong("the body's result type differs from the declaration");
    m_entries.insert(declared->name.toLower(), Entry{argCount, std::move(body)});
}

bool MethodTableBase::contains(const QString& name) const { return m_entries.contains(name.toLower()); }

Variant MethodTableBase::invoke(void* object, const QString& name, const QList<Variant>& args) const
{
    const auto it = m_entries.constFind(name.toLower());
    if (it == m_entries.cend())
        throw RemoteError(QStringLiteral("Unknown name."), hresult::UnknownName);
    if (args.size() != it->argCount)
        throw RemoteError(QStringLiteral("Invalid number of parameters."), hresult::BadParamCount);
    return it->body(object, args);
}

} // namespace tk::remoting::detail
