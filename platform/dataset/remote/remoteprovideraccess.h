#pragma once

#include "platform/dataset/provideraccess.h"

namespace tk::remoting {
class SocketConnection;
}

namespace tk::dataset {

// A client dataset's way to the providers of a remote server object: the provider calls over the
// connection, the maps carried as bytes and handed on unread. The connection must outlive this object.
class RemoteProviderAccess : public ProviderAccess
{
public:
    explicit RemoteProviderAccess(tk::remoting::SocketConnection& connection);

    QByteArray getRecords(const QString& provider, int count, bool fresh) override;
    QByteArray applyUpdates(const QString& provider, const QByteArray& delta, int maxErrors) override;
    QByteArray getParams(const QString& provider) override;
    QByteArray rowRequest(const QString& provider, const QByteArray& values) override;

private:
    tk::remoting::SocketConnection& m_connection;
};

} // namespace tk::dataset
