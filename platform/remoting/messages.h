#pragma once

#include "platform/remoting/variant.h"

#include <QCborMap>
#include <QList>
#include <optional>
#include <variant>

namespace tk::remoting::wire {

// The messages of a connection, each one frame (see docs/protocol.md).
struct OpenRequest
{
    QString clsid; // "{…}"; may be empty when progId is given
    QString progId;
};

struct CallRequest
{
    qint64 id = 0;
    QString method;
    QList<Variant> args;
};

struct ResultReply
{
    qint64 id = 0;
    Variant value;
};

struct ErrorReply
{
    std::optional<qint64> id; // absent for errors of the connection itself (open, a frame without an id)
    qint32 code = 0;
    QString message;
};

using Reply = std::variant<ResultReply, ErrorReply>;

// Whole frames, length prefix included. Encoding throws RemoteError when the message is over the cap.
QByteArray encode(const OpenRequest& message);
QByteArray encodeOpened();
QByteArray encode(const CallRequest& message);
QByteArray encode(const ResultReply& message);
QByteArray encode(const ErrorReply& message);

// The value of "op", empty when missing or not text.
QString operation(const QCborMap& map);
// The value of "id" when it is an integer.
std::optional<qint64> messageId(const QCborMap& map);

// Parsing throws RemoteError (hresult::InvalidData) naming the missing or malformed field.
OpenRequest parseOpen(const QCborMap& map);
CallRequest parseCall(const QCborMap& map);
// The answer to an open: nothing when the object was created, else the error.
std::optional<ErrorReply> parseOpenAnswer(const QCborMap& map);
Reply parseReply(const QCborMap& map);

} // namespace tk::remoting::wire
