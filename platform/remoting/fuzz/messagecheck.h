#pragma once

#include "platform/fuzzsupport/harness.h"

#include <QByteArray>
#include <QIODevice>

namespace tk::remoting::fuzz {

using tk::fuzz::require;

// Reads one payload as the server reads a frame (the one-pass call reader first, then the general
// decoder and the message parsers) and as the client reads an answer. Whatever is refused must be
// refused with RemoteError; whatever the one-pass reader takes, the general way must read alike; what
// is read must encode back to the same message.
void checkPayload(const QByteArray& payload, qint64 maxItems);

// Takes frames off the device as a connection does, within the frame size and item budget given
// (negative: none), and reads each one.
void checkFrames(QIODevice* device, const QByteArray& firstBytes, qint64 maxFrameSize, qint64 maxItems);

} // namespace tk::remoting::fuzz
