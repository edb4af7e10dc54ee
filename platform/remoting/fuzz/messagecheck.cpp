/*
 * Drives the remoting decoders over fuzzed bytes. checkFrames pulls frames off a device through
 * FrameReader and hands each payload to checkPayload. checkPayload runs the one-pass readers and
 * the general decoder side by side, then runs every message parser on the decoded map. A refusal
 * must come as RemoteError or VariantError, because any other exception leaves the harness. Calls
 * and result replies that parse must survive an encode-and-decode round trip unchanged.
 */
#include "platform/remoting/fuzz/messagecheck.h"

#include "platform/remoting/frame.h"
#include "platform/remoting/messages.h"
#include "platform/remoting/plainmessage.h"
#include "platform/remoting/remoteerror.h"

namespace tk::remoting::fuzz {

namespace {

// An encoded frame starts with a 4-byte header. Dropping it leaves the bare payload that
// decodeFrame takes, which the round trips below need.
QByteArray payloadOf(const QByteArray& frame) { return frame.mid(4); }

// Conversions either give a value or refuse with VariantError.
void convert(const Variant& v)
{
    // Only VariantError is swallowed, so any other exception from a conversion propagates out of
    // the harness.
    const auto tryOne = [](auto&& conversion) {
        try {
            (void)conversion();
        } catch (const VariantError&) {
        }
    };
    tryOne([&] { return v.toInt(); });
    tryOne([&] { return v.toDouble(); });
    tryOne([&] { return v.toString(); });
    tryOne([&] { return v.toBool(); });
    tryOne([&] { return v.toDateTime(); });
}

void checkCall(const QCborMap& map)
{
    try {
        const wire::CallRequest call = wire::parseCall(map);
        // The parsed call is encoded to a whole frame, stripped of its header and decoded again.
        // Its id, method and arguments must come back equal.
        const wire::CallRequest again = wire::parseCall(decodeFrame(payloadOf(wire::encode(call))));
        require(again.id == call.id && again.method == call.method && again.args == call.args);
        for (const Variant& v : call.args)
            convert(v);
    } catch (const RemoteError&) {
    }
}

void checkReply(const QCborMap& map)
{
    try {
        const wire::Reply reply = wire::parseReply(map);
        // Only result replies are round-tripped; an error reply is parsed and dropped.
        if (const auto* r = std::get_if<wire::ResultReply>(&reply)) {
            const wire::Reply again = wire::parseReply(decodeFrame(payloadOf(wire::encode(*r))));
            require(std::get<wire::ResultReply>(again).value == r->value);
        }
    } catch (const RemoteError&) {
    }
}

} // namespace

void checkPayload(const QByteArray& payload, qint64 maxItems)
{
    const std::optional<wire::CallRequest> plainCall = wire::readPlainCall(payload, maxItems);
    const std::optional<wire::ResultReply> plainResult = wire::readPlainResult(payload);
    QCborMap map;
    try {
        map = decodeFrame(payload, maxItems);
    } catch (const RemoteError&) {
        // What the one-pass reader takes, the general way takes too.
        require(!plainCall && !plainResult);
        return;
    }
    (void)wire::operation(map);
    (void)wire::messageId(map);
    try {
        (void)wire::encode(wire::parseOpen(map));
    } catch (const RemoteError&) {
    }
    try {
        (void)wire::parseOpenAnswer(map);
    } catch (const RemoteError&) {
    }
    checkCall(map);
    checkReply(map);
    // parseCall runs outside any try here. If the one-pass reader took the payload, the general
    // parser must take it too, or its RemoteError escapes as a failure.
    if (plainCall) {
        const wire::CallRequest call = wire::parseCall(map);
        require(call.id == plainCall->id && call.method == plainCall->method && call.args == plainCall->args);
    }
    if (plainResult) {
        const wire::ResultReply result = std::get<wire::ResultReply>(wire::parseReply(map));
        require(result.id == plainResult->id && result.value == plainResult->value);
    }
}

void checkFrames(QIODevice* device, const QByteArray& firstBytes, qint64 maxFrameSize, qint64 maxItems)
{
    FrameReader reader(device, maxFrameSize);
    reader.setFirstBytes(firstBytes);
    QByteArray payload;
    while (reader.readFrame(&payload))
        checkPayload(payload, maxItems);
    (void)reader.hasPartialFrame();
}

} // namespace tk::remoting::fuzz
