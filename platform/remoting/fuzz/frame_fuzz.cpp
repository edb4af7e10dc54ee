// Feeds arbitrary bytes to the frame reader and every decoder behind it: nothing may crash, leak or
// hang, everything refused must be refused with RemoteError, and whatever is accepted must encode back
// to the same message.
#include "platform/remoting/frame.h"
#include "platform/remoting/messages.h"
#include "platform/remoting/remoteerror.h"

#include <QBuffer>
#include <cstdint>

using namespace tk::remoting;

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void decodeMessage(const QByteArray& payload)
{
    QCborMap map;
    try {
        map = decodeFrame(payload);
    } catch (const RemoteError&) {
        return;
    }
    (void)wire::operation(map);
    try {
        const wire::OpenRequest open = wire::parseOpen(map);
        (void)wire::encode(open);
    } catch (const RemoteError&) {
    }
    try {
        const wire::CallRequest call = wire::parseCall(map);
        const wire::CallRequest again = wire::parseCall(decodeFrame(wire::encode(call).mid(4)));
        check(again.id == call.id && again.method == call.method && again.args == call.args);
        for (const Variant& v : call.args) {
            // Conversions either give a value or refuse with VariantError.
            try {
                (void)v.toInt();
            } catch (const VariantError&) {
            }
            try {
                (void)v.toDouble();
            } catch (const VariantError&) {
            }
            try {
                (void)v.toString();
            } catch (const VariantError&) {
            }
            try {
                (void)v.toBool();
            } catch (const VariantError&) {
            }
            try {
                (void)v.toDateTime();
            } catch (const VariantError&) {
            }
        }
    } catch (const RemoteError&) {
    }
    try {
        const wire::Reply reply = wire::parseReply(map);
        if (const auto* r = std::get_if<wire::ResultReply>(&reply)) {
            const wire::Reply again = wire::parseReply(decodeFrame(wire::encode(*r).mid(4)));
            check(std::get<wire::ResultReply>(again).value == r->value);
        }
    } catch (const RemoteError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The input as a stream of frames.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FrameReader reader(&buffer);
    QByteArray payload;
    while (reader.readFrame(&payload))
        decodeMessage(payload);

    // The input as one frame's payload, so that every input reaches the decoders.
    decodeMessage(bytes);
    return 0;
}
