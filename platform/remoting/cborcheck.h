#pragma once

#include <QByteArray>
#include <QCborError>

namespace tk::remoting {

// What a walk found of an item's form.
struct CborForm
{
    bool wellFormed = false;
    QCborError error; // what is malformed
    qint64 end = 0; // the offset past the item, or of the fault
};

// Walks one encoded CBOR item without building it, before anything else reads it: a general decoder
// (QCborValue) turns an integer beyond 64 bits into a float without a word, builds tens of bytes for
// every item it meets, and spends far longer on malformed bytes than on good ones. Throws RemoteError
// (hresult::InvalidData, "Malformed value: …") for an integer outside the 64-bit signed range, for
// lists, maps and tags nested more than cbor::kMaxNesting deep (refused as the bytes are read, in time
// linear in them), for a map holding a key twice (when keysOnce), and for more than maxItems items (a
// negative maxItems counts none). Malformed bytes and declared lengths beyond the bytes left end the
// walk at once; the form says so, for the caller to refuse in its own words.
CborForm checkCborItem(const QByteArray& bytes, qint64 maxItems = -1, bool keysOnce = true);

} // namespace tk::remoting
