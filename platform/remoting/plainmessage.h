#pragma once

#include "platform/remoting/messages.h"

#include <QByteArrayView>
#include <optional>

namespace tk::remoting::wire {

// The messages of every call read in one pass over the payload's bytes, with no CBOR tree between.
// They take only a plain message: a map of the message's own text keys, each once, holding the values
// a Variant can hold, nothing after it, within maxItems CBOR items (negative: no bound). Anything else
// gives nothing, and the frame is read the general way (decodeFrame, then parseCall or parseReply),
// which gives the same message or names the fault.
std::optional<CallRequest> readPlainCall(QByteArrayView payload, qint64 maxItems);
std::optional<ResultReply> readPlainResult(QByteArrayView payload);

} // namespace tk::remoting::wire
