#pragma once

#include "platform/dataset/provideraccess.h"

#include <QHash>
#include <QStringList>

namespace tk::dataset {

class Provider;

// The providers of one server object by name (without regard to case). It serves the object's remote
// clients through the wire's provider calls and client datasets in the same process directly.
class ProviderSet : public ProviderAccess
{
public:
    void add(Provider& provider);
    Provider* find(const QString& name) const;
    Provider& provider(const QString& name) const; // DataSetError "Provider 'x' not found"
    QStringList names() const; // as each provider spells its name

    QByteArray getRecords(const QString& provider, int count, bool fresh) override;
    QByteArray applyUpdates(const QString& provider, const QByteArray& delta, int maxErrors) override;
    QByteArray getParams(const QString& provider) override;
    QByteArray rowRequest(const QString& provider, const QByteArray& values) override;

private:
    QHash<QString, Provider*> m_providers; // lower-case name
};

} // namespace tk::dataset
