#pragma once

#include "platform/remoting/variant.h"

#include "platform/values/automationdate.h"
#include "platform/values/cborwriter.h"

#include <QCborValue>

namespace tk::remoting {

using tk::values::kAutomationDateTag;

// A Variant as one CBOR item, written straight into a message.
void appendCbor(cbor::Writer& out, const Variant& value);
QCborValue toCbor(const Variant& value);
// Throws RemoteError (hresult::InvalidData) for anything that is not one of the Variant kinds: other
// CBOR types and tags, integers outside 32 bits, non-finite floats, dates outside the range.
Variant variantFromCbor(const QCborValue& value);

} // namespace tk::remoting
