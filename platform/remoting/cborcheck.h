#pragma once

#include <QByteArray>

namespace tk::remoting {

// Walks one encoded CBOR item without building it, before QCborValue does: QCborValue turns an integer
// beyond 64 bits into a float without a word, and builds tens of bytes for every item it meets. Throws
// RemoteError (hresult::InvalidData, "Malformed value: …") for an integer outside the 64-bit signed
// range, for lists, maps and tags nested more than cbor::kMaxNesting deep (refused as the bytes are
// read, in time linear in them), and for more than maxItems items (a negative maxItems counts none).
// Malformed CBOR is left to the decoder, which names the fault.
void checkCborItem(const QByteArray& bytes, qint64 maxItems = -1);

} // namespace tk::remoting
