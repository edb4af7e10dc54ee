#pragma once

#include "platform/dataset/provideraccess.h"

namespace tk::remoting {
class SocketConnection;
}

namespace tk::dataset {

// A client dataset's way to the providers of a remote server object: the provider calls over the
// connection, the maps carried as bytes. The connection must outlive this object.
class RemoteProviderAccess : public ProviderAccess
{
public:
    explicit RemoteProviderAccess(tk::remoting::SocketConnection& connection);

    QCborMap getRecords(const QString& provider, int count, bool fresh) override;
    QCborMap applyUpdates(const QString& provider, const QCborMap& delta, int maxErrors) override;
    QCborMap getParams(const QString& provider) override;
    QCborMap rowRequest(const QString& provider, const QCborMap& values) override;

private:
    tk::remoting::SocketConnection& m_connection;
};

} // namespace tk::dataset
