#include "platform/dataset/remote/providercallsadapter.h"

#include "platform/dataset/dataseterror.h"
#include "platform/remoting/cborcheck.h"
#include "platform/remoting/hresult.h"
#include "platform/remoting/remoteerror.h"

namespace tk::dataset {

using tk::remoting::Variant;

namespace {

enum class Call { GetRecords, ApplyUpdates, GetParams, RowRequest, None };

Call callOf(const QString& method)
{
    const QString m = method.toLower();
    if (m == u"as_getrecords")
        return Call::GetRecords;
    if (m == u"as_applyupdates")
        return Call::ApplyUpdates;
    if (m == u"as_getparams")
        return Call::GetParams;
    if (m == u"as_rowrequest")
        return Call::RowRequest;
    return Call::None;
}

qsizetype argumentCount(Call call)
{
    switch (call) {
    case Call::GetRecords: return 3;
    case Call::ApplyUpdates: return 3;
    case Call::GetParams: return 1;
    case Call::RowRequest: return 2;
    case Call::None: break;
    }
    return 0;
}

// A batch or a set of field values is read only by the provider; the integers in it are
// checked here already, like those of every frame. Its names are the provider's to judge: it refuses
// a field named twice, in any letter case, and a batch holds thousands of names.
QByteArray checkedBytes(const Variant& bytes)
{
    QByteArray data = bytes.toBytes();
    tk::remoting::checkCborItem(data, -1, false);
    return data;
}

} // namespace

ProviderCallsAdapter::ProviderCallsAdapter(ProviderAccess& providers)
    : m_providers(providers)
{
}

bool ProviderCallsAdapter::handles(const QString& method) const { return callOf(method) != Call::None; }

Variant ProviderCallsAdapter::invoke(const QString& method, const QList<Variant>& args)
{
    const Call call = callOf(method);
    if (args.size() != argumentCount(call))
        throw tk::remoting::RemoteError(QStringLiteral("Invalid number of parameters."),
                                        tk::remoting::hresult::BadParamCount);
    const QString provider = args[0].toString();
    switch (call) {
    case Call::GetRecords: return Variant(m_providers.getRecords(provider, args[1].toInt(), args[2].toBool()));
    case Call::ApplyUpdates: return Variant(m_providers.applyUpdates(provider, checkedBytes(args[1]), args[2].toInt()));
    case Call::GetParams: return Variant(m_providers.getParams(provider));
    case Call::RowRequest: return Variant(m_providers.rowRequest(provider, checkedBytes(args[1])));
    case Call::None: break;
    }
    throw tk::remoting::RemoteError(QStringLiteral("Unknown name."), tk::remoting::hresult::UnknownName);
}

} // namespace tk::dataset
