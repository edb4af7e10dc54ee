#pragma once

#include <QByteArray>
#include <QString>

namespace tk::dataset {

// How a client dataset reaches the providers of a server object. Every call names the provider and
// takes and returns CBOR-encoded maps, so a remote implementation carries the bytes over the wire as
// they are, and only the dataset and the provider ever read them. A failed call throws an exception whose what() is the
// server's message.
class ProviderAccess
{
public:
    virtual ~ProviderAccess() = default;

    // A data packet; count < 0 asks for every row. `fresh` starts the selection over.
    virtual QByteArray getRecords(const QString& provider, int count, bool fresh) = 0;
    // An apply result for a change batch; maxErrors < 0 tolerates any number of refused changes.
    virtual QByteArray applyUpdates(const QString& provider, const QByteArray& delta, int maxErrors) = 0;
    virtual QByteArray getParams(const QString& provider) = 0;
    // A packet of the rows whose fields equal the given {name: value} map.
    virtual QByteArray rowRequest(const QString& provider, const QByteArray& values) = 0;
};

} // namespace tk::dataset
