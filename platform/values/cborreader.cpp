#include "platform/values/cborreader.h"

#include <QFloat16>
#include <cmath>
#include <cstring>
#include <limits>

namespace tk::cbor {

namespace {

constexpr quint8 kBreak = 0xff;

enum Major : quint8 { Unsigned, Negative, Bytes, Text, Array, Map, Tag, Simple };

} // namespace

Reader::Reader(QByteArrayView bytes)
    : m_bytes(bytes)
{
    preparse();
}

bool Reader::fail(QCborError::Code code)
{
    if (m_error == QCborError::NoError)
        m_error = code;
    m_type = QCborStreamReader::Invalid;
    return false;
}

// Reads the head of the item at m_pos, or finds the end of the container or of the bytes.
void Reader::preparse()
{
    m_type = QCborStreamReader::Invalid;
    if (m_error != QCborError::NoError)
        return;
    const qint64 size = m_bytes.size();
    if (!m_left.empty()) {
        if (m_left.back() == 0)
            return;
        if (m_left.back() < 0) {
            if (m_pos >= size) {
                fail(QCborError::EndOfFile);
                return;
            }
            if (byteAt(m_pos) == kBreak)
                return;
        }
    }
    if (m_pos >= size) {
        if (!m_left.empty())
            fail(QCborError::EndOfFile);
        return;
    }
    const quint8 head = byteAt(m_pos);
    m_major = head >> 5;
    const quint8 info = head & 0x1f;
    m_indefinite = false;
    m_arg = info;
    m_headSize = 1;
    if (info >= 24 && info <= 27) {
        const int width = 1 << (info - 24);
        if (m_pos + 1 + width > size) {
            fail(QCborError::EndOfFile);
            return;
        }
        m_arg = 0;
        for (int i = 1; i <= width; ++i)
            m_arg = (m_arg << 8) | byteAt(m_pos + i);
        m_headSize = 1 + width;
    } else if (info == 31) {
        if (m_major == Simple) {
            fail(QCborError::UnexpectedBreak);
            return;
        }
        if (m_major != Bytes && m_major != Text && m_major != Array && m_major != Map) {
            fail(QCborError::IllegalNumber);
            return;
        }
        m_indefinite = true;
        m_arg = 0;
    } else if (info > 27) {
        fail(QCborError::IllegalNumber);
        return;
    }
    const qint64 rest = size - m_pos - m_headSize;
    switch (m_major) {
    case Unsigned: m_type = QCborStreamReader::UnsignedInteger; break;
    case Negative: m_type = QCborStreamReader::NegativeInteger; break;
    case Bytes:
    case Text:
        if (!m_indefinite && m_arg > quint64(rest)) {
            fail(QCborError::EndOfFile);
            return;
        }
        m_type = m_major == Text ? QCborStreamReader::String : QCborStreamReader::ByteArray;
        break;
    case Array:
    case Map: m_type = m_major == Map ? QCborStreamReader::Map : QCborStreamReader::Array; break;
    case Tag: m_type = QCborStreamReader::Tag; break;
    default:
        if (info == 25)
            m_type = QCborStreamReader::Float16;
        else if (info == 26)
            m_type = QCborStreamReader::Float;
        else if (info == 27)
            m_type = QCborStreamReader::Double;
        else if (info == 24 && m_arg < 32) // a simple value that fits the head is written there
            fail(QCborError::IllegalSimpleType);
        else
            m_type = QCborStreamReader::SimpleType;
        break;
    }
}

// One item of the innermost container has been read.
void Reader::consumed()
{
    if (!m_left.empty() && m_left.back() > 0)
        --m_left.back();
}

qfloat16 Reader::toFloat16() const
{
    const int exponent = int(m_arg >> 10) & 0x1f, mantissa = int(m_arg & 0x3ff);
    float f;
    if (exponent == 0)
        f = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        f = mantissa ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    else
        f = std::ldexp(float(mantissa + 1024), exponent - 25);
    return qfloat16((m_arg & 0x8000) ? -f : f);
}

float Reader::toFloat() const
{
    const quint32 bits = quint32(m_arg);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double Reader::toDouble() const
{
    double d;
    std::memcpy(&d, &m_arg, sizeof d);
    return d;
}

// From the head of a text or byte string past its end, its bytes added to `into` when there is one.
bool Reader::passString(QByteArray* into)
{
    const auto take = [&] {
        if (into)
            into->append(m_bytes.sliced(m_pos + m_headSize, qsizetype(m_arg)));
        m_pos += m_headSize + qint64(m_arg);
    };
    if (!m_indefinite) {
        take();
        return true;
    }
    const quint8 major = m_major;
    for (m_pos += 1;;) {
        if (m_pos >= m_bytes.size())
            return fail(QCborError::EndOfFile);
        if (byteAt(m_pos) == kBreak) {
            m_pos += 1;
            return true;
        }
        preparse();
        if (m_error != QCborError::NoError)
            return false;
        if (m_major != major || m_indefinite) // chunks are strings of the same kind, each whole
            return fail(QCborError::IllegalType);
        take();
    }
}

bool Reader::next()
{
    switch (m_type) {
    case QCborStreamReader::Invalid: return false;
    case QCborStreamReader::Tag:
        m_pos += m_headSize;
        preparse();
        return m_error == QCborError::NoError;
    case QCborStreamReader::Array:
    case QCborStreamReader::Map: {
        const size_t outside = m_left.size();
        enterContainer();
        while (m_error == QCborError::NoError && m_left.size() > outside) {
            if (!hasNext())
                leaveContainer();
            else if (m_type == QCborStreamReader::Array || m_type == QCborStreamReader::Map)
                enterContainer();
            else
                next();
        }
        return m_error == QCborError::NoError;
    }
    case QCborStreamReader::String:
    case QCborStreamReader::ByteArray:
        if (!passString(nullptr))
            return false;
        break;
    default: m_pos += m_headSize; break;
    }
    consumed();
    preparse();
    return m_error == QCborError::NoError;
}

bool Reader::enterContainer()
{
    if (m_type != QCborStreamReader::Array && m_type != QCborStreamReader::Map)
        return false;
    m_left.push_back(m_indefinite ? -1 : qint64(m_type == QCborStreamReader::Map ? 2 * m_arg : m_arg));
    m_pos += m_headSize;
    preparse();
    return m_error == QCborError::NoError;
}

bool Reader::hasNext()
{
    if (m_error != QCborError::NoError)
        return false;
    if (m_left.empty())
        return m_pos < m_bytes.size();
    return m_type != QCborStreamReader::Invalid;
}

bool Reader::leaveContainer()
{
    if (m_error != QCborError::NoError || m_left.empty() || m_type != QCborStreamReader::Invalid)
        return false;
    if (m_left.back() < 0)
        m_pos += 1; // the break
    m_left.pop_back();
    consumed();
    preparse();
    return m_error == QCborError::NoError;
}

bool Reader::readString(QByteArray& into)
{
    if (m_type != QCborStreamReader::String && m_type != QCborStreamReader::ByteArray)
        return false;
    if (!passString(&into))
        return false;
    consumed();
    preparse();
    return m_error == QCborError::NoError;
}

bool Reader::readString(QByteArrayView& view, QByteArray& room)
{
    if (stringInPlace())
        return readStringInPlace(view);
    room.resize(0);
    if (!readString(room))
        return false;
    view = room;
    return true;
}

bool Reader::readStringInPlace(QByteArrayView& into)
{
    if (!stringInPlace())
        return false;
    into = m_bytes.sliced(m_pos + m_headSize, qsizetype(m_arg));
    m_pos += m_headSize + qint64(m_arg);
    consumed();
    preparse();
    return m_error == QCborError::NoError;
}

} // namespace tk::cbor
