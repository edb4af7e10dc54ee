/*
 * Keeps providers by lower-cased name and forwards each provider call to the one named, throwing
 * DataSetError when none is.
 */
#include "platform/provider/providerset.h"

#include "platform/dataset/dataseterror.h"
#include "platform/provider/provider.h"

namespace tk::dataset {

// A second provider whose name differs only in case replaces the first.
void ProviderSet::add(Provider& provider) { m_providers.insert(provider.name().toLower(), &provider); }

Provider* ProviderSet::find(const QString& name) const { return m_providers.value(name.toLower(), nullptr); }

QStringList ProviderSet::names() const
{
    QStringList out;
    // Hash order: the list's order is not the order of adding.
    for (const Provider* p : m_providers)
        out << p->name();
    return out;
}

Provider& ProviderSet::provider(const QString& name) const
{
    // find gives null for an unknown name; this turns that into the error every forwarding call
    // raises.
    Provider* p = find(name);
    if (!p)
        throw DataSetError(QStringLiteral("Provider '%1' not found").arg(name));
    return *p;
}

QByteArray ProviderSet::getRecords(const QString& name, int count, bool fresh)
{
    return provider(name).getRecords(count, fresh);
}

QByteArray ProviderSet::applyUpdates(const QString& name, const QByteArray& delta, int maxErrors)
{
    return provider(name).applyUpdates(delta, maxErrors);
}

QByteArray ProviderSet::getParams(const QString& name) { return provider(name).getParams(); }

QByteArray ProviderSet::rowRequest(const QString& name, const QByteArray& values)
{
    return provider(name).rowRequest(values);
}

} // namespace tk::dataset
