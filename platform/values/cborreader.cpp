/*
 * Implements the Reader's walk over in-memory CBOR. The reader keeps one parsed head for the item
 * at m_pos, plus m_left, a stack holding the items left in each open container (-1 until a break
 * byte). Each call that moves past an item calls consumed() to count it off, then preparse() to
 * read the next head. preparse leaves the type Invalid at a container's end or at the end of the
 * bytes. The first error sticks in m_error; after that every moving call returns false and the
 * type stays Invalid.
 */
#include "platform/values/cborreader.h"

#include <QFloat16>
#include <cmath>
#include <cstring>
#include <limits>

namespace tk::cbor {

Reader::Reader(QByteArrayView bytes)
    : m_bytes(bytes)
{
    preparse();
}

bool Reader::fail(QCborError::Code code)
{
    // Keeps only the first error; later failures do not overwrite it.
    if (m_error == QCborError::NoError)
        m_error = code;
    // An Invalid type makes next, enterContainer and the string reads refuse to move.
    m_head.type = QCborStreamReader::Invalid;
    return false;
}

// Reads the head of the item at m_pos, or finds the end of the container or of the bytes.
void Reader::preparse()
{
    m_head.type = QCborStreamReader::Invalid;
    if (m_error != QCborError::NoError)
        return;
    const bool inside = !m_left.empty();
    // At a container's end, either its count is 0 or a break byte waits. No head is read, so the
    // type stays Invalid, which hasNext reports as the end.
    if (inside && endsAt(m_bytes, m_pos, m_left.back()))
        return;
    // `inside` makes running out of bytes within a container EndOfFile, while at top level it is a
    // clean end.
    const QCborError::Code error = readHead(m_bytes, m_pos, inside, m_head);
    if (error != QCborError::NoError)
        fail(error);
}

// One item of the innermost container has been read.
void Reader::consumed()
{
    // An open-ended container keeps its -1, and a count already at 0 is not taken lower.
    if (!m_left.empty() && m_left.back() > 0)
        --m_left.back();
}

qfloat16 Reader::toFloat16() const
{
    // Half-precision layout: a 5-bit exponent and a 10-bit mantissa. For 0x3c00 the exponent is 15
    // and the mantissa 0, giving ldexp(1024, 15 - 25) = 1.0. Exponent 0 gives subnormals, mantissa
    // × 2^-24.
    const int exponent = int(m_head.arg >> 10) & 0x1f, mantissa = int(m_head.arg & 0x3ff);
    float f;
    if (exponent == 0)
        f = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        f = mantissa ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    else
        f = std::ldexp(float(mantissa + 1024), exponent - 25);
    // The sign bit is applied last, so 0x8000 gives negative zero.
    return qfloat16((m_head.arg & 0x8000) ? -f : f);
}

float Reader::toFloat() const
{
    const quint32 bits = quint32(m_head.arg);
    float f;
    // memcpy reinterprets the argument's bits; readHead already put them in host byte order.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double Reader::toDouble() const
{
    double d;
    std::memcpy(&d, &m_head.arg, sizeof d);
    return d;
}

// From the head of a text or byte string past its end, its bytes added to `into` when there is one.
bool Reader::passString(QByteArray* into)
{
    const auto take = [&] {
        if (into)
            into->append(m_bytes.sliced(m_pos + m_head.size, qsizetype(m_head.arg)));
        m_pos += m_head.size + qint64(m_head.arg);
    };
    if (!m_head.indefinite) {
        take();
        return true;
    }
    const quint8 major = m_head.major;
    // Past the open-ended head, which is always a single byte.
    for (m_pos += 1;;) {
        if (m_pos >= m_bytes.size())
            return fail(QCborError::EndOfFile);
        if (byteAt(m_pos) == kBreak) {
            m_pos += 1;
            return true;
        }
        // Each chunk's head is read through preparse, so a chunk cut short fails like any other
        // item.
        preparse();
        if (m_error != QCborError::NoError)
            return false;
        if (m_head.major != major || m_head.indefinite) // chunks are strings of the same kind, each whole
            return fail(QCborError::IllegalType);
        take();
    }
}

// A tag moves onto the item it tags without consumed(): tag and item count as one item of their
// container.
bool Reader::next()
{
    switch (m_head.type) {
    case QCborStreamReader::Invalid: return false;
    case QCborStreamReader::Tag:
        m_pos += m_head.size;
        preparse();
        return m_error == QCborError::NoError;
    case QCborStreamReader::Array:
    // Walks the container depth first until m_left shrinks back to its depth outside, which
    // happens when the container itself is left. A tag inside moves onto its item, and the loop
    // then enters or steps past that item.
    case QCborStreamReader::Map: {
        const size_t outside = m_left.size();
        enterContainer();
        while (m_error == QCborError::NoError && m_left.size() > outside) {
            if (!hasNext())
                leaveContainer();
            else if (m_head.type == QCborStreamReader::Array || m_head.type == QCborStreamReader::Map)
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
    // Integers, simple values and floats: the head is the whole item.
    default: m_pos += m_head.size; break;
    }
    consumed();
    preparse();
    return m_error == QCborError::NoError;
}

bool Reader::enterContainer()
{
    if (m_head.type != QCborStreamReader::Array && m_head.type != QCborStreamReader::Map)
        return false;
    // A map counts keys and values separately, so a map of 3 pairs gives 6.
    m_left.push_back(m_head.indefinite ? -1
                                       : qint64(m_head.type == QCborStreamReader::Map ? 2 * m_head.arg : m_head.arg));
    m_pos += m_head.size;
    preparse();
    return m_error == QCborError::NoError;
}

bool Reader::hasNext()
{
    if (m_error != QCborError::NoError)
        return false;
    // At top level, any bytes left mean another item.
    if (m_left.empty())
        return m_pos < m_bytes.size();
    // Inside a container, preparse left the type Invalid at its end.
    return m_head.type != QCborStreamReader::Invalid;
}

bool Reader::leaveContainer()
{
    // Only at the container's end, with no error; the caller must have read every item.
    if (m_error != QCborError::NoError || m_left.empty() || m_head.type != QCborStreamReader::Invalid)
        return false;
    // An open-ended container ends with one break byte to step over; a counted one ends with none.
    if (m_left.back() < 0)
        m_pos += 1; // the break
    m_left.pop_back();
    // The container itself is one item of its parent.
    consumed();
    preparse();
    return m_error == QCborError::NoError;
}

bool Reader::readString(QByteArray& into)
{
    if (m_head.type != QCborStreamReader::String && m_head.type != QCborStreamReader::ByteArray)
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
    // Cleared first, because readString appends.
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
    // In bounds, since readHead checked the length against the bytes left.
    into = m_bytes.sliced(m_pos + m_head.size, qsizetype(m_head.arg));
    m_pos += m_head.size + qint64(m_head.arg);
    consumed();
    preparse();
    return m_error == QCborError::NoError;
}

} // namespace tk::cbor
