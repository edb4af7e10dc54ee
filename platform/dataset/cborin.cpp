/*
 * Reads CBOR for the data-set code through CborIn, which turns every reader error, wrong shape or
 * excess nesting into a DataSetError naming the document and the byte offset. Containers are
 * entered and left in pairs, and a depth counter caps how deep recursion may go. readScalar turns
 * one item, with at most one tag in front, into a CborScalar, which describe and variantOf then
 * name or convert. KeysOnce works on the same CborIn to refuse a map that repeats a key.
 */
#include "platform/dataset/cborin.h"

#include "platform/dataset/dataseterror.h"
#include "platform/dataset/values.h"
#include "platform/values/automationdate.h"
#include "platform/values/cborwalk.h"

#include <cmath>
#include <limits>

namespace tk::dataset::detail {

// m_bytes is declared before m_reader, so the reader is built on bytes this object already holds.
// check() at once reports any error the reader found on the first item.
CborIn::CborIn(const QByteArray& bytes, const QString& what)
    : m_bytes(bytes)
    , m_reader(m_bytes)
    , m_what(what)
    , m_size(bytes.size())
{
    check();
}

void CborIn::malformed(const QString& detail)
{
    // With no detail, the reader's own error text is used. The offset is where the reader stands,
    // so for a shape error it points at the offending item.
    const QString why = detail.isEmpty() ? m_reader.lastError().toString() : detail;
    throw DataSetError(
        QStringLiteral("The %1 is malformed: %2 at byte %3").arg(m_what, why).arg(m_reader.currentOffset()));
}

void CborIn::check()
{
    if (m_reader.lastError() != QCborError::NoError)
        malformed();
}

void CborIn::enter(bool map)
{
    // The length is taken before entering, because afterwards the reader stands on the first
    // element; -1 marks an indefinite-length container. The depth rises before the test, so with a
    // limit of N the level N+1 is refused, and leave() lowers it again.
    if (map ? !m_reader.isMap() : !m_reader.isArray())
        malformed(map ? QStringLiteral("a map was expected") : QStringLiteral("a list was expected"));
    // Nested fields and rows are read by recursion: a crafted file must not run the stack out.
    if (++m_depth > cbor::kMaxNesting)
        tooDeep();
    m_length = m_reader.isLengthKnown() ? qsizetype(m_reader.length()) : -1;
    if (!m_reader.enterContainer())
        malformed();
}

bool CborIn::hasNext()
{
    // The state is checked on both sides because hasNext may read the next head, and a cut-short
    // stream shows up only then, as an error and not as a plain "no more".
    check();
    const bool more = m_reader.hasNext();
    check();
    return more;
}

void CborIn::leave()
{
    if (!m_reader.leaveContainer())
        malformed();
    --m_depth;
}

QByteArrayView CborIn::readUtf8Unchecked()
{
    if (!m_reader.isString())
        malformed(QStringLiteral("a text was expected"));
    QByteArrayView text;
    if (!m_reader.readString(text, m_text))
        malformed();
    return text;
}

void CborIn::requireUtf8(QByteArrayView text)
{
    if (!text.isValidUtf8())
        malformed(QStringLiteral("a text that is not valid UTF-8"));
}

QByteArrayView CborIn::readUtf8()
{
    const QByteArrayView text = readUtf8Unchecked();
    requireUtf8(text);
    return text;
}

QString CborIn::readText() { return QString::fromUtf8(readUtf8()); }

QString CborIn::readKey() { return readText(); }

void CborIn::tooDeep()
{
    malformed(QStringLiteral("lists, maps and tags nested more than %1 deep").arg(cbor::kMaxNesting));
}

void CborIn::skip()
{
    // passItem is given the nesting still allowed below the current depth, so a skipped item obeys
    // the same overall limit as an entered one. Both failure cases end in calls that throw, so
    // neither falls through.
    switch (cbor::passItem(m_reader, cbor::kMaxNesting - m_depth)) {
    case cbor::Passed::Whole: return;
    case cbor::Passed::TooDeep: tooDeep();
    case cbor::Passed::Malformed: malformed();
    }
}

void CborIn::finish()
{
    check();
    // A complete top-level item followed by stray bytes is refused: in a 40-byte buffer whose map
    // ends at byte 37 this reports "3 bytes after the map".
    if (m_reader.currentOffset() != m_size)
        malformed(QStringLiteral("%1 bytes after the map").arg(m_size - m_reader.currentOffset()));
}

CborScalar CborIn::readScalar()
{
    CborScalar v;
    // A tag stays with the item it stands before. The reader steps from the tag onto that item and
    // the switch reads it, so tag 1 on the integer 5 gives a tagged Integer 5 with tag 1.
    if (m_reader.isTag()) {
        v.tagged = true;
        v.tag = quint64(m_reader.toTag());
        if (!m_reader.next()) // onto the tagged item
            malformed();
        if (m_reader.isTag()) // a tag on a tag fits no value
            malformed(QStringLiteral("a value under two tags"));
    }
    check();
    switch (m_reader.type()) {
    case QCborStreamReader::UnsignedInteger:
        // Unsigned values above 2^63-1 do not fit a qint64 and are refused.
        if (m_reader.toUnsignedInteger() > quint64(std::numeric_limits<qint64>::max()))
            malformed(QStringLiteral("an integer beyond 64 bits"));
        v.type = CborScalar::Type::Integer;
        v.integer = qint64(m_reader.toUnsignedInteger());
        break;
    case QCborStreamReader::NegativeInteger: {
        const quint64 magnitude = quint64(m_reader.toNegativeInteger()); // 0 stands for 2^64
        // The magnitude is the value's absolute size, so 1..2^63 covers -1 down to the smallest
        // qint64.
        if (magnitude == 0 || magnitude > quint64(std::numeric_limits<qint64>::max()) + 1)
            malformed(QStringLiteral("an integer beyond 64 bits"));
        v.type = CborScalar::Type::Integer;
        // Computed as -(m-1)-1 so that m = 2^63 gives the smallest qint64 without overflow. For -5
        // the reader gives 5, and -(4)-1 = -5.
        v.integer = -qint64(magnitude - 1) - 1;
        break;
    }
    case QCborStreamReader::Float16:
        v.type = CborScalar::Type::Double;
        v.number = double(m_reader.toFloat16());
        break;
    case QCborStreamReader::Float:
        v.type = CborScalar::Type::Double;
        v.number = double(m_reader.toFloat());
        break;
    case QCborStreamReader::Double:
        v.type = CborScalar::Type::Double;
        v.number = m_reader.toDouble();
        break;
    case QCborStreamReader::SimpleType:
        // Simple values other than true, false, null and undefined keep the type Other.
        if (m_reader.isBool()) {
            v.type = CborScalar::Type::Bool;
            v.flag = m_reader.toBool();
        } else if (m_reader.isNull() || m_reader.isUndefined()) {
            v.type = CborScalar::Type::Null;
        }
        break;
    case QCborStreamReader::String:
        v.type = CborScalar::Type::Text;
        // Reading a string consumes it, so both string cases return at once without the next()
        // below.
        v.text = readText();
        return v;
    case QCborStreamReader::ByteArray:
        v.type = CborScalar::Type::Bytes;
        if (!m_reader.readString(v.bytes))
            malformed();
        return v;
    case QCborStreamReader::Array: v.type = CborScalar::Type::Array; break;
    case QCborStreamReader::Map: v.type = CborScalar::Type::Map; break;
    default: break;
    }
    // An array or map found where a scalar is read is passed whole, keeping the stream in step;
    // only its type is kept.
    if (v.type == CborScalar::Type::Array || v.type == CborScalar::Type::Map)
        skip(); // whole, within the limit of nesting
    else if (!m_reader.next())
        malformed();
    return v;
}

void KeysOnce::add(const QString& key)
{
    // One KeysOnce serves one map: its set is never cleared.
    if (m_seen.contains(key))
        refuse(key);
    m_seen.insert(key);
}

void KeysOnce::refuse(const QString& key) const { m_in.malformed(QStringLiteral("a map names '%1' twice").arg(key)); }

QString describe(const CborScalar& v)
{
    // Any tag makes the value "a tagged value" whatever lies under it, and integers and doubles
    // share one wording.
    if (v.tagged)
        return QStringLiteral("a tagged value");
    switch (v.type) {
    case CborScalar::Type::Text: return QStringLiteral("text");
    case CborScalar::Type::Bool: return QStringLiteral("a Boolean");
    case CborScalar::Type::Integer:
    case CborScalar::Type::Double: return QStringLiteral("a number");
    case CborScalar::Type::Bytes: return QStringLiteral("bytes");
    case CborScalar::Type::Array: return QStringLiteral("an array");
    case CborScalar::Type::Map: return QStringLiteral("a map");
    default: return QStringLiteral("this value");
    }
}

QVariant variantOf(const CborScalar& v)
{
    if (v.tagged) {
        // Only the automation-date tag is understood. Its number may be an integer or a double;
        // anything else is passed on as NaN, and a date-time that is not valid becomes an invalid
        // variant.
        if (v.tag != values::kAutomationDateTag)
            return {};
        const double n = v.type == CborScalar::Type::Integer ? double(v.integer)
            : v.type == CborScalar::Type::Double             ? v.number
                                                             : NAN;
        const QDateTime dt = dateTimeFromAutomation(n);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    switch (v.type) {
    case CborScalar::Type::Integer:
        // A value that fits 32 bits comes back as int, a larger one as qlonglong: 70000 is an int,
        // 5000000000 a qlonglong.
        if (v.integer >= std::numeric_limits<int>::min() && v.integer <= std::numeric_limits<int>::max())
            return int(v.integer);
        return qlonglong(v.integer);
    // NaN and the infinities give an invalid variant.
    case CborScalar::Type::Double: return std::isfinite(v.number) ? QVariant(v.number) : QVariant();
    case CborScalar::Type::Bool: return v.flag;
    case CborScalar::Type::Text: return v.text;
    case CborScalar::Type::Bytes: return v.bytes;
    default: return {};
    }
}

} // namespace tk::dataset::detail
