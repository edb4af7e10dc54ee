#pragma once

#include "platform/values/cborwriter.h"

#include <QByteArray>
#include <QCborMap>
#include <QIODevice>
#include <QString>

namespace tk::remoting {

// A frame is a 4-byte big-endian length and that many bytes holding one CBOR map.
inline constexpr qint64 kMaxFrameSize = 64 * 1024 * 1024;

// The length prefix and the payload. Throws RemoteError (hresult::InvalidData) when the payload is
// larger than kMaxFrameSize, since the peer would refuse it.
QByteArray frameBytes(const QByteArray& payload);
QByteArray encodeFrame(const QCborMap& map);
// A frame written in place, without copying its payload: startFrame leaves room for the prefix, the
// payload is written after it, finishFrame fills the prefix in (and throws as frameBytes does).
void startFrame(cbor::Writer& out);
QByteArray finishFrame(cbor::Writer& out);

// The map a payload holds. Throws RemoteError (hresult::InvalidData) naming what is wrong: not CBOR,
// cut short, not a map, followed by further bytes, an integer beyond 64 bits, a key twice in one map, or
// more than maxItems CBOR items (a negative maxItems counts none; see cborcheck.h). Only bytes our own
// walk found whole reach the general decoder.
QCborMap decodeFrame(const QByteArray& payload, qint64 maxItems = -1);

// Takes frames off a device as their bytes arrive (a QTcpSocket, a QLocalSocket, a QBuffer). A length
// above the limit breaks the stream for good: the reader fails and the connection must be closed.
class FrameReader
{
public:
    explicit FrameReader(QIODevice* device, qint64 maxFrameSize = kMaxFrameSize);

    // Moves the next whole frame's payload into *payload. False when no whole frame is there yet or the
    // stream has failed.
    bool readFrame(QByteArray* payload);
    // A connection that has signed in may send larger frames than one that has not.
    void setMaxFrameSize(qint64 size) { m_maxFrameSize = size; }

    // Bytes taken off the device elsewhere, read before what the device holds.
    void setFirstBytes(const QByteArray& bytes) { m_first = bytes; }

    bool failed() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    // The device holds the start of a frame that has not arrived whole.
    bool hasPartialFrame() const;

private:
    bool sizeAllowed(qint64 size);

    QIODevice* m_device;
    QByteArray m_first;
    qint64 m_maxFrameSize;
    QString m_error;
};

} // namespace tk::remoting
