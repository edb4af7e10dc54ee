#pragma once

#include "platform/remoting/variant.h"

#include <QCborValue>

namespace tk::remoting {

// The tag that marks an automation date (a float64 of days since 1899-12-30) on the wire. Taken from
// CBOR's first-come-first-served range; not registered.
inline constexpr quint64 kAutomationDateTag = 37899;

QCborValue toCbor(const Variant& value);
// Throws RemoteError (hresult::InvalidData) for anything that is not one of the Variant kinds: other
// CBOR types and tags, integers outside 32 bits, non-finite floats, dates outside the range.
Variant variantFromCbor(const QCborValue& value);

} // namespace tk::remoting
