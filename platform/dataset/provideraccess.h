#pragma once

#include <QCborMap>
#include <QString>

namespace tk::dataset {

// How a client dataset reaches the providers of a server object. Every call names the provider and
// takes and returns plain CBOR maps, so a remote implementation only carries them over the wire as
// bytes. A failed call throws an exception whose what() is the server's message.
class ProviderAccess
{
public:
    virtual ~ProviderAccess() = default;

    // A data packet; count < 0 asks for every row. `fresh` starts the selection over.
    virtual QCborMap getRecords(const QString& provider, int count, bool fresh) = 0;
    // An apply result for a change batch; maxErrors < 0 tolerates any number of refused changes.
    virtual QCborMap applyUpdates(const QString& provider, const QCborMap& delta, int maxErrors) = 0;
    virtual QCborMap getParams(const QString& provider) = 0;
    // A packet of the rows whose fields equal the given {name: value} map.
    virtual QCborMap rowRequest(const QString& provider, const QCborMap& values) = 0;
};

} // namespace tk::dataset
