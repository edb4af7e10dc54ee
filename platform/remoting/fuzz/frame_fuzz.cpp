// Bytes of a connection as a stream of frames, read as the server and the client read them: before
// sign-in within its frame size and item budget (built with TASKARION_FUZZ_BEFORE_SIGN_IN), else
// within the frame cap alone.
#include "platform/remoting/connectionlimits.h"
#include "platform/remoting/frame.h"
#include "platform/remoting/fuzz/messagecheck.h"

#include <QBuffer>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tk::remoting;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
#ifdef TASKARION_FUZZ_BEFORE_SIGN_IN
    const ConnectionLimits limits;
    fuzz::checkFrames(&buffer, {}, limits.maxFrameBeforeSignIn, limits.maxItemsBeforeSignIn);
#else
    fuzz::checkFrames(&buffer, {}, kMaxFrameSize, -1);
#endif
    return 0;
}
