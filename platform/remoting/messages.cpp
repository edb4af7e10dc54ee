/*
 * Encodes and parses the wire messages as CBOR maps keyed by short text names, with the operation
 * under "op". Opens, the opened answer and errors are built as a QCborMap and framed by
 * encodeFrame. Calls and results are streamed with QCborStreamWriter into a payload framed by
 * frameBytes. The parsers take a decoded map and report any shape they cannot accept as a
 * RemoteError with InvalidData, through malformed.
 */
#include "platform/remoting/messages.h"

#include "platform/remoting/frame.h"
#include "platform/remoting/remoteerror.h"
#include "platform/remoting/variantcbor.h"

#include <QCborArray>
#include <QCborStreamWriter>
#include <limits>

namespace tk::remoting::wire {

namespace {

const QString kOp = QStringLiteral("op");
const QString kClsid = QStringLiteral("clsid");
const QString kProgId = QStringLiteral("progid");
const QString kId = QStringLiteral("id");
const QString kMethod = QStringLiteral("method");
const QString kArgs = QStringLiteral("args");
const QString kValue = QStringLiteral("value");
const QString kCode = QStringLiteral("code");
const QString kMessage = QStringLiteral("message");

[[noreturn]] void malformed(const QString& what)
{
    throw RemoteError(QStringLiteral("Malformed message: %1").arg(what), hresult::InvalidData);
}

// An absent key gives empty text, so callers that need a value treat empty and absent alike. A
// present value that is not text is refused.
QString optionalText(const QCborMap& map, const QString& key)
{
    const QCborValue v = map.value(key);
    if (v.isUndefined())
        return {};
    if (!v.isString())
        malformed(QStringLiteral("\"%1\" is not text").arg(key));
    return v.toString();
}

// Only a CBOR integer is accepted; a missing id, or one of any other type, is refused.
qint64 requiredId(const QCborMap& map)
{
    const auto id = messageId(map);
    if (!id)
        malformed(QStringLiteral("\"id\" is missing or not an integer"));
    return *id;
}

// A value in a stream of CBOR: a blob, often a data packet or a change batch of many kilobytes, is
// copied once, where a map of values would copy it twice more.
void appendValue(QCborStreamWriter& out, const Variant& value)
{
    // Any other kind goes through the general CBOR conversion into a temporary value before being
    // written.
    if (value.kind() == ValueKind::Blob)
        out.append(value.toBytes());
    else
        toCbor(value).toCbor(out);
}

} // namespace

QByteArray encode(const OpenRequest& message)
{
    QCborMap map;
    map.insert(kOp, QStringLiteral("open"));
    map.insert(kClsid, message.clsid);
    map.insert(kProgId, message.progId);
    return encodeFrame(map);
}

QByteArray encodeOpened()
{
    QCborMap map;
    map.insert(kOp, QStringLiteral("opened"));
    return encodeFrame(map);
}

QByteArray encode(const CallRequest& message)
{
    QByteArray payload;
    // Blob sizes are summed so the payload is reserved once, before writing starts.
    qsizetype blobs = 0;
    for (const Variant& a : message.args)
        blobs += a.kind() == ValueKind::Blob ? a.toBytes().size() : 0;
    payload.reserve(blobs + 256); // the blobs with room for the rest, grown once
    QCborStreamWriter out(&payload);
    // The map and array are started with their counts, so the writer emits definite lengths. Four
    // keys and the argument count must match what is appended.
    out.startMap(4);
    out.append(kOp);
    out.append(QLatin1String("call"));
    out.append(kId);
    out.append(message.id);
    out.append(kMethod);
    out.append(message.method);
    out.append(kArgs);
    out.startArray(quint64(message.args.size()));
    for (const Variant& a : message.args)
        appendValue(out, a);
    out.endArray();
    out.endMap();
    return frameBytes(payload);
}

QByteArray encode(const ResultReply& message)
{
    QByteArray payload;
    QCborStreamWriter out(&payload);
    out.startMap(3);
    out.append(kOp);
    out.append(QLatin1String("result"));
    out.append(kId);
    out.append(message.id);
    out.append(kValue);
    appendValue(out, message.value);
    out.endMap();
    return frameBytes(payload);
}

QByteArray encode(const ErrorReply& message)
{
    QCborMap map;
    map.insert(kOp, QStringLiteral("error"));
    // An error without an id leaves the key out entirely.
    if (message.id)
        map.insert(kId, *message.id);
    map.insert(kCode, message.code);
    map.insert(kMessage, message.message);
    return encodeFrame(map);
}

QString operation(const QCborMap& map)
{
    const QCborValue v = map.value(kOp);
    // A missing or non-text op reads as empty, which the parsers below refuse as an unexpected
    // operation.
    return v.isString() ? v.toString() : QString();
}

std::optional<qint64> messageId(const QCborMap& map)
{
    const QCborValue v = map.value(kId);
    if (!v.isInteger())
        return std::nullopt;
    return v.toInteger();
}

OpenRequest parseOpen(const QCborMap& map)
{
    OpenRequest open{optionalText(map, kClsid), optionalText(map, kProgId)};
    // Either name is enough; an open with both empty or both absent is refused.
    if (open.clsid.isEmpty() && open.progId.isEmpty())
        malformed(QStringLiteral("the open names neither a class identifier nor a program identifier"));
    return open;
}

CallRequest parseCall(const QCborMap& map)
{
    CallRequest call;
    call.id = requiredId(map);
    call.method = optionalText(map, kMethod);
    if (call.method.isEmpty())
        malformed(QStringLiteral("\"method\" is missing"));
    const QCborValue args = map.value(kArgs);
    // An absent args entry means no arguments, since toArray on a value that is not an array gives
    // an empty list.
    if (!args.isUndefined() && !args.isArray())
        malformed(QStringLiteral("\"args\" is not an array"));
    const QCborArray list = args.toArray();
    call.args.reserve(list.size());
    for (const QCborValue& a : list)
        call.args.append(variantFromCbor(a));
    return call;
}

std::optional<ErrorReply> parseOpenAnswer(const QCborMap& map)
{
    const QString op = operation(map);
    if (op == QLatin1String("opened"))
        return std::nullopt;
    if (op != QLatin1String("error"))
        malformed(QStringLiteral("unexpected answer \"%1\" to an open").arg(op));
    // parseReply sees the same "error" op, so the variant here is always an ErrorReply.
    return std::get<ErrorReply>(parseReply(map));
}

Reply parseReply(const QCborMap& map)
{
    const QString op = operation(map);
    if (op == QLatin1String("result"))
        return ResultReply{requiredId(map), variantFromCbor(map.value(kValue))};
    if (op != QLatin1String("error"))
        malformed(QStringLiteral("unexpected operation \"%1\"").arg(op));
    ErrorReply error;
    error.id = messageId(map);
    const QCborValue code = map.value(kCode);
    // Codes are accepted from the signed 32-bit minimum up to the unsigned 32-bit maximum, so a
    // code written either way fits. Example: 2147483648 is cast through quint32 to -2147483648,
    // the same bits.
    if (!code.isInteger() || code.toInteger() < std::numeric_limits<qint32>::min()
        || code.toInteger() > std::numeric_limits<quint32>::max())
        malformed(QStringLiteral("\"code\" is missing or not a 32-bit integer"));
    error.code = static_cast<qint32>(static_cast<quint32>(code.toInteger()));
    // The message is optional; an absent one leaves it empty.
    error.message = optionalText(map, kMessage);
    return error;
}

} // namespace tk::remoting::wire
