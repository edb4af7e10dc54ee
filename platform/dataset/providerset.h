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
    QStringList names() const;                     // as each provider spells its name

    QCborMap getRecords(const QString& provider, int count, bool fresh) override;
    QCborMap applyUpdates(const QString& provider, const QCborMap& delta, int maxErrors) override;
    QCborMap getParams(const QString& provider) override;
    QCborMap rowRequest(const QString& provider, const QCborMap& values) override;

private:
    QHash<QString, Provider*> m_providers; // lower-case name
};

} // namespace tk::dataset
