// One frame's payload, read by the one-pass call reader (with and without the budget of items before
// sign-in) and by the general decoder, which must agree on whatever the former takes.
#include "platform/remoting/connectionlimits.h"
#include "platform/remoting/fuzz/messagecheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tk::remoting;
    const QByteArray payload(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzz::checkPayload(payload, -1);
    fuzz::checkPayload(payload, ConnectionLimits().maxItemsBeforeSignIn);
    return 0;
}
