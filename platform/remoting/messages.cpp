#include "platform/remoting/messages.h"

#include "platform/remoting/frame.h"
#include "platform/remoting/remoteerror.h"
#include "platform/remoting/variantcbor.h"

#include <QCborArray>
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

QString optionalText(const QCborMap& map, const QString& key)
{
    const QCborValue v = map.value(key);
    if (v.isUndefined())
        return {};
    if (!v.isString())
        malformed(QStringLiteral("\"%1\" is not text").arg(key));
    return v.toString();
}

qint64 requiredId(const QCborMap& map)
{
    const auto id = messageId(map);
    if (!id)
        malformed(QStringLiteral("\"id\" is missing or not an integer"));
    return *id;
}

// A frame begun with the map of a message of `pairs` pairs, its operation and its id written.
void startMessage(cbor::Writer& out, quint64 pairs, QStringView op, qint64 id)
{
    startFrame(out);
    out.startMap(pairs);
    out.append(kOp);
    out.append(op);
    out.append(kId);
    out.append(id);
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
    cbor::Writer out;
    startMessage(out, 4, u"call", message.id);
    out.append(kMethod);
    out.append(message.method);
    out.append(kArgs);
    out.startArray(quint64(message.args.size()));
    for (const Variant& a : message.args)
        appendCbor(out, a);
    return finishFrame(out);
}

// Written in place: a result is often a data packet of many kilobytes, which a map would copy twice more.
QByteArray encode(const ResultReply& message)
{
    cbor::Writer out;
    startMessage(out, 3, u"result", message.id);
    out.append(kValue);
    appendCbor(out, message.value);
    return finishFrame(out);
}

QByteArray encode(const ErrorReply& message)
{
    QCborMap map;
    map.insert(kOp, QStringLiteral("error"));
    if (message.id)
        map.insert(kId, *message.id);
    map.insert(kCode, message.code);
    map.insert(kMessage, message.message);
    return encodeFrame(map);
}

QString operation(const QCborMap& map)
{
    const QCborValue v = map.value(kOp);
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
    if (!code.isInteger() || code.toInteger() < std::numeric_limits<qint32>::min()
        || code.toInteger() > std::numeric_limits<quint32>::max())
        malformed(QStringLiteral("\"code\" is missing or not a 32-bit integer"));
    error.code = static_cast<qint32>(static_cast<quint32>(code.toInteger()));
    error.message = optionalText(map, kMessage);
    return error;
}

} // namespace tk::remoting::wire
