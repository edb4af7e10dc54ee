#include "client/connection/reconnectingaccess.h"

#include "platform/remoting/socketconnection.h"

namespace tk::client {

ReconnectingAccess::ReconnectingAccess(tk::remoting::SocketConnection& connection)
    : m_connection(connection)
    , m_remote(connection)
{
}

tk::dataset::ProviderAccess& ReconnectingAccess::connected(bool opening)
{
    if (opening && !m_connection.isConnected()) {
        m_connection.open();
        if (m_connection.isConnected() && m_signInAgain) {
            try {
                m_signInAgain();
            } catch (...) {
                m_connection.close(); // nobody signed in: the next open asks again
                throw;
            }
        }
    }
    return m_remote;
}

QCborMap ReconnectingAccess::getRecords(const QString& provider, int count, bool fresh)
{
    return connected(fresh).getRecords(provider, count, fresh);
}

QCborMap ReconnectingAccess::applyUpdates(const QString& provider, const QCborMap& delta, int maxErrors)
{
    return connected(false).applyUpdates(provider, delta, maxErrors);
}

QCborMap ReconnectingAccess::getParams(const QString& provider)
{
    return connected(true).getParams(provider);
}

QCborMap ReconnectingAccess::rowRequest(const QString& provider, const QCborMap& values)
{
    return connected(false).rowRequest(provider, values);
}

} // namespace tk::client
