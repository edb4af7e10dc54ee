#pragma once

#include "platform/dataset/provideraccess.h"
#include "platform/remoting/serverobject.h"

namespace tk::dataset {

// Answers a server object's provider calls (AS_GetRecords, AS_ApplyUpdates, AS_GetParams,
// AS_RowRequest, the provider's name first) from its providers, the maps travelling as bytes.
class ProviderCallsAdapter : public tk::remoting::ProviderCalls
{
public:
    explicit ProviderCallsAdapter(ProviderAccess& providers);

    bool handles(const QString& method) const override;
    tk::remoting::Variant invoke(const QString& method, const QList<tk::remoting::Variant>& args) override;

private:
    ProviderAccess& m_providers;
};

} // namespace tk::dataset
