/*
 * Keeps the bodies bound to an interface's declared methods and runs them by name without regard
 * to case. add checks each body against its declaration and files it twice: under the lower-case
 * name and under the declared spelling. find tries the spelling as given first and falls back to
 * the lower-case map. invoke checks the name and the argument count before any body runs.
 */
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
    // A body returning Variant may serve any declared result, so only the other bodies must match
    // the declared kind; for example, a qint32 body for a method declared without a result fails
    // here.
    if (!anyResult && declared->result != resultKind)
        wrong("the body's result type differs from the declaration");
    const Entry entry{argCount, std::move(body)};
    const QString key = declared->name.toLower();
    // Both maps are keyed by the declared name, not the name passed in, so a caller using the
    // declaration's spelling hits the first look-up in find.
    m_entries.insert(key, entry);
    // A later entry for the same name, in whatever case, stands alone.
    m_declared.removeIf([&](const auto& it) { return it.key().toLower() == key; });
    m_declared.insert(declared->name, entry);
}

const MethodTableBase::Entry* MethodTableBase::find(const QString& name) const
{
    // Looked up as given first: no lower-case copy of the name on each call.
    if (const auto it = m_declared.constFind(name); it != m_declared.cend())
        return &*it;
    // A name in other case, for example "getvalue" for a declared "GetValue", misses m_declared
    // and is found here.
    const auto it = m_entries.constFind(name.toLower());
    return it == m_entries.cend() ? nullptr : &*it;
}

bool MethodTableBase::contains(const QString& name) const { return find(name) != nullptr; }

Variant MethodTableBase::invoke(void* object, const QString& name, const QList<Variant>& args) const
{
    const Entry* entry = find(name);
    if (!entry)
        throw RemoteError(QStringLiteral("Unknown name."), hresult::UnknownName);
    if (args.size() != entry->argCount)
        throw RemoteError(QStringLiteral("Invalid number of parameters."), hresult::BadParamCount);
    return entry->body(object, args);
}

} // namespace tk::remoting::detail
