/*
 * Forwards each provider call over the socket connection as a named remote call whose first
 * argument is the provider's name, and hands back the answer's bytes without reading them. Every
 * answer passes through bytesOf, so an answer of any kind but a blob becomes a DataSetError
 * instead of reaching the dataset.
 */
#include "platform/dataset/remote/remoteprovideraccess.h"

#include "platform/dataset/dataseterror.h"
#include "platform/remoting/socketconnection.h"

namespace tk::dataset {

using tk::remoting::Variant;

namespace {

QByteArray bytesOf(const Variant& result)
{
    // A null or non-blob answer is refused here rather than turned into empty bytes that would
    // later read as a broken packet.
    if (result.kind() != tk::values::ValueKind::Blob)
        throw DataSetError(QStringLiteral("The server's answer is not a valid data packet"));
    return result.toBytes();
}

} // namespace

RemoteProviderAccess::RemoteProviderAccess(tk::remoting::SocketConnection& connection)
    : m_connection(connection)
{
}

QByteArray RemoteProviderAccess::getRecords(const QString& provider, int count, bool fresh)
{
    return bytesOf(m_connection.call(QStringLiteral("AS_GetRecords"), {provider, count, fresh}));
}

QByteArray RemoteProviderAccess::applyUpdates(const QString& provider, const QByteArray& delta, int maxErrors)
{
    // The delta is wrapped as a Variant explicitly so it travels as bytes, the form bytesOf
    // expects back.
    return bytesOf(m_connection.call(QStringLiteral("AS_ApplyUpdates"), {provider, Variant(delta), maxErrors}));
}

QByteArray RemoteProviderAccess::getParams(const QString& provider)
{
    return bytesOf(m_connection.call(QStringLiteral("AS_GetParams"), {provider}));
}

QByteArray RemoteProviderAccess::rowRequest(const QString& provider, const QByteArray& values)
{
    return bytesOf(m_connection.call(QStringLiteral("AS_RowRequest"), {provider, Variant(values)}));
}

} // namespace tk::dataset
