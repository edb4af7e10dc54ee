#include "platform/dataset/remote/remoteprovideraccess.h"

#include "platform/dataset/dataseterror.h"
#include "platform/remoting/socketconnection.h"

#include <QCborValue>

namespace tk::dataset {

using tk::remoting::Variant;

namespace {

QCborMap mapFrom(const Variant& result)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(result.toBytes(), &error);
    if (error.error != QCborError::NoError || !value.isMap())
        throw DataSetError(QStringLiteral("The server's answer is not a valid data packet"));
    return value.toMap();
}

Variant bytesOf(const QCborMap& map)
{
    return Variant(map.toCborValue().toCbor());
}

} // namespace

RemoteProviderAccess::RemoteProviderAccess(tk::remoting::SocketConnection& connection)
    : m_connection(connection)
{
}

QCborMap RemoteProviderAccess::getRecords(const QString& provider, int count, bool fresh)
{
    return mapFrom(m_connection.call(QStringLiteral("AS_GetRecords"), {provider, count, fresh}));
}

QCborMap RemoteProviderAccess::applyUpdates(const QString& provider, const QCborMap& delta, int maxErrors)
{
    return mapFrom(m_connection.call(QStringLiteral("AS_ApplyUpdates"), {provider, bytesOf(delta), maxErrors}));
}

QCborMap RemoteProviderAccess::getParams(const QString& provider)
{
    return mapFrom(m_connection.call(QStringLiteral("AS_GetParams"), {provider}));
}

QCborMap RemoteProviderAccess::rowRequest(const QString& provider, const QCborMap& values)
{
    return mapFrom(m_connection.call(QStringLiteral("AS_RowRequest"), {provider, bytesOf(values)}));
}

} // namespace tk::dataset
