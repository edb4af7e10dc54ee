/*
 * Builds and parses length-prefixed CBOR frames. An outgoing frame gets a 4-byte big-endian size,
 * either prepended to a finished payload or reserved first and filled in once the payload is
 * written in place. An incoming payload must pass checkCborItem's walk before QCborValue decodes
 * it. FrameReader takes whole frames first from handed-over bytes, then from the device, and fails
 * for good once a size exceeds its limit.
 */
#include "platform/remoting/frame.h"

#include "platform/remoting/cborcheck.h"
#include "platform/remoting/remoteerror.h"
#include "platform/values/cborreader.h"

#include <QCborValue>
#include <QtEndian>

namespace tk::remoting {

namespace {

constexpr qint64 kHeaderSize = 4;

[[noreturn]] void malformed(const QString& what)
{
    throw RemoteError(QStringLiteral("Malformed frame: %1").arg(what), hresult::InvalidData);
}

void checkPayloadSize(qint64 size)
{
    if (size > kMaxFrameSize)
        throw RemoteError(
            QStringLiteral("A message of %1 bytes exceeds the frame limit of %2 bytes").arg(size).arg(kMaxFrameSize),
            hresult::InvalidData);
}

} // namespace

QByteArray frameBytes(const QByteArray& payload)
{
    checkPayloadSize(payload.size());
    QByteArray out;
    out.reserve(kHeaderSize + payload.size());
    out.resize(kHeaderSize);
    // A 300-byte payload gives the prefix bytes 00 00 01 2C.
    qToBigEndian<quint32>(quint32(payload.size()), out.data());
    out += payload;
    return out;
}

QByteArray encodeFrame(const QCborMap& map) { return frameBytes(QCborValue(map).toCbor()); }

void startFrame(cbor::Writer& out)
{
    out.clear();
    // Four zero bytes hold the place of the size; finishFrame overwrites them once the payload
    // length is known.
    out.appendEncoded(QByteArrayView("\0\0\0\0", kHeaderSize));
}

QByteArray finishFrame(cbor::Writer& out)
{
    // out.size() includes the four placeholder bytes, so they are subtracted before the check.
    const qint64 payloadSize = out.size() - kHeaderSize;
    checkPayloadSize(payloadSize);
    qToBigEndian<quint32>(quint32(payloadSize), out.data());
    return out.take();
}

QCborMap decodeFrame(const QByteArray& payload, qint64 maxItems)
{
    if (payload.isEmpty())
        malformed(QStringLiteral("empty frame"));
    // The general decoder sees only what the walk found whole: on malformed bytes it would spend far
    // longer than on good ones, and a peer could make it.
    const CborForm form = checkCborItem(payload, maxItems);
    if (!form.wellFormed)
        malformed(QStringLiteral("%1 at byte %2").arg(form.error.toString()).arg(form.end));
    if (form.end != payload.size())
        malformed(QStringLiteral("%1 bytes after the CBOR item").arg(payload.size() - form.end));
    if (!cbor::Reader(payload).isMap())
        malformed(QStringLiteral("the frame does not hold a CBOR map"));
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(payload, &error);
    if (error.error != QCborError::NoError) // text that is not UTF-8, say
        malformed(QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset));
    return value.toMap();
}

FrameReader::FrameReader(QIODevice* device, qint64 maxFrameSize)
    : m_device(device)
    , m_maxFrameSize(maxFrameSize)
{
}

bool FrameReader::readFrame(QByteArray* payload)
{
    if (failed())
        return false;
    // Handed-over bytes come first: while m_first holds anything, all the device has is appended
    // to it and frames are cut from it, until it empties.
    if (!m_first.isEmpty()) {
        m_first += m_device->readAll();
        if (m_first.size() < kHeaderSize)
            return false;
        const qint64 size = qFromBigEndian<quint32>(m_first.constData());
        // A size over the limit sets m_error inside sizeAllowed, so every later call returns false
        // at once.
        if (!sizeAllowed(size) || m_first.size() < kHeaderSize + size)
            return false;
        *payload = m_first.mid(kHeaderSize, size);
        m_first.remove(0, kHeaderSize + size);
        return true;
    }
    if (m_device->bytesAvailable() < kHeaderSize)
        return false;
    char header[kHeaderSize];
    // Peeking leaves the header on the device until the whole frame has arrived, so a partial
    // frame stays untouched for the next call.
    if (m_device->peek(header, kHeaderSize) != kHeaderSize)
        return false;
    const qint64 size = qFromBigEndian<quint32>(header);
    if (!sizeAllowed(size) || m_device->bytesAvailable() < kHeaderSize + size)
        return false;
    m_device->skip(kHeaderSize);
    *payload = m_device->read(size);
    return true;
}

bool FrameReader::sizeAllowed(qint64 size)
{
    if (size <= m_maxFrameSize)
        return true;
    m_error = QStringLiteral("A frame of %1 bytes exceeds the limit of %2 bytes").arg(size).arg(m_maxFrameSize);
    return false;
}

bool FrameReader::hasPartialFrame() const { return !m_first.isEmpty() || m_device->bytesAvailable() > 0; }

} // namespace tk::remoting
