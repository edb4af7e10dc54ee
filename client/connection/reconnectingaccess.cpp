/*
 * Wraps one socket connection as provider access, reopening a lost connection and running the
 * sign-in step before a request goes out. m_remote carries every request. Only fresh fetches,
 * change batches and parameter reads reopen first. Row requests and continued fetches go on the
 * connection as it stands. TDtm_geral also calls reconnect before each of its server calls.
 */
#include "client/connection/reconnectingaccess.h"

#include "platform/remoting/socketconnection.h"

namespace tk::client {

ReconnectingAccess::ReconnectingAccess(tk::remoting::SocketConnection& connection)
    : m_connection(connection)
    , m_remote(connection)
{
}

void ReconnectingAccess::reconnect()
{
    if (m_connection.isConnected())
        return;
    m_connection.open();
    // The sign-in runs only when the open actually connected and a step is set.
    if (m_connection.isConnected() && m_signInAgain) {
        try {
            m_signInAgain();
        } catch (...) {
            m_connection.close(); // nobody signed in: the next open asks again
            throw;
        }
    }
}

tk::dataset::ProviderAccess& ReconnectingAccess::connected(bool opening)
{
    if (opening)
        reconnect();
    return m_remote;
}

QByteArray ReconnectingAccess::getRecords(const QString& provider, int count, bool fresh)
{
    // Only a fresh fetch reopens the connection. A continued fetch goes on as it is.
    return connected(fresh).getRecords(provider, count, fresh);
}

QByteArray ReconnectingAccess::applyUpdates(const QString& provider, const QByteArray& delta, int maxErrors)
{
    return connected(true).applyUpdates(provider, delta, maxErrors);
}

QByteArray ReconnectingAccess::getParams(const QString& provider) { return connected(true).getParams(provider); }

QByteArray ReconnectingAccess::rowRequest(const QString& provider, const QByteArray& values)
{
    // Row requests never reopen the connection or sign in.
    return connected(false).rowRequest(provider, values);
}

} // namespace tk::client
