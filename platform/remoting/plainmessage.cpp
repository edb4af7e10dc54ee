/*
 * Reads call and result messages straight from CBOR bytes with a streaming reader and gives
 * nothing once a message leaves the plain shape. PlainReader holds one reader over the payload and
 * counts every item against maxItems. readFields walks the top-level map, matches each key to a
 * field list and hands the field's index to a lambda that calls the matching read. readPlainCall
 * and readPlainResult give the message only when that walk succeeded.
 */
#include "platform/remoting/plainmessage.h"

#include "platform/values/automationdate.h"
#include "platform/values/cborreader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <utility>

namespace tk::remoting::wire {

namespace {

// Walks one message's map; every read answers false where the general way has to judge.
class PlainReader
{
public:
    PlainReader(QByteArrayView payload, qint64 maxItems)
        : m_reader(payload)
        , m_maxItems(maxItems)
    {
    }

    // Onto the map's first key; its pairs are then read with nextKey and the readers below.
    bool enterMap() { return m_reader.isMap() && count() && m_reader.enterContainer(); }
    // The next key, or an empty view past the last pair.
    bool nextKey(QByteArrayView* key)
    {
        // With no next item the map has ended, unless the reader stopped on an error, which fails
        // the read.
        if (!m_reader.hasNext()) {
            *key = {};
            return m_reader.lastError() == QCborError::NoError;
        }
        // An empty key is refused because an empty view is how the end of the map is signalled.
        return m_reader.isString() && count() && m_reader.readStringInPlace(*key) && !key->isEmpty();
    }
    // The map ended the payload.
    bool leaveMap()
    {
        // Nothing may follow the map in the payload.
        return m_reader.leaveContainer() && !m_reader.hasNext() && m_reader.lastError() == QCborError::NoError;
    }

    // Text that must be exactly `expected`.
    bool readText(QByteArrayView expected)
    {
        QByteArrayView bytes;
        // Compares raw bytes, so no QString is built for fixed values such as "call".
        return m_reader.isString() && count() && m_reader.readStringInPlace(bytes) && bytes == expected;
    }

    bool readText(QString* text)
    {
        QByteArrayView bytes;
        // Invalid UTF-8 is refused, not replaced, so that the general path can name the fault.
        if (!m_reader.isString() || !count() || !m_reader.readStringInPlace(bytes) || !bytes.isValidUtf8())
            return false;
        *text = QString::fromUtf8(bytes);
        return true;
    }

    bool readInteger(qint64* value)
    {
        if (!(m_reader.isUnsignedInteger() || m_reader.isNegativeInteger()) || !count())
            return false;
        // CBOR stores a negative value as n for -1 - n; -5 is stored as 4, and -1 - 4 gives -5.
        // Values past the qint64 range are refused.
        const quint64 arg = m_reader.toUnsignedInteger(); // a negative integer's n of -1 - n alike
        if (arg > quint64(std::numeric_limits<qint64>::max()))
            return false;
        *value = m_reader.isUnsignedInteger() ? qint64(arg) : -1 - qint64(arg);
        return m_reader.next();
    }

    bool readArgs(QList<Variant>* args)
    {
        if (!m_reader.isArray() || !count() || !m_reader.enterContainer())
            return false;
        if (m_reader.isLengthKnown())
            args->reserve(qsizetype(std::min<quint64>(m_reader.length(), 64)));
        while (m_reader.hasNext()) {
            Variant value;
            if (!readValue(&value))
                return false;
            args->append(std::move(value));
        }
        return m_reader.lastError() == QCborError::NoError && m_reader.leaveContainer();
    }

    bool readValue(Variant* value)
    {
        switch (m_reader.type()) {
        case QCborStreamReader::UnsignedInteger:
        case QCborStreamReader::NegativeInteger: {
            qint64 i = 0;
            // Integers must fit qint32; for example, 3000000000 sends the message down the general
            // path.
            if (!readInteger(&i) || i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max())
                return false;
            *value = Variant(qint32(i));
            return true;
        }
        case QCborStreamReader::String: {
            QString text;
            if (!readText(&text))
                return false;
            *value = Variant(text);
            return true;
        }
        case QCborStreamReader::ByteArray: {
            QByteArrayView bytes;
            // The view points into the payload, so the bytes are copied out.
            if (!count() || !m_reader.readStringInPlace(bytes))
                return false;
            *value = Variant(bytes.toByteArray());
            return true;
        }
        // true and false become bools and null becomes Variant::null(). Undefined leaves *value as
        // it was, which for both callers is a default Variant. Any other simple value is refused.
        case QCborStreamReader::SimpleType:
            if (!count())
                return false;
            if (m_reader.isBool())
                *value = Variant(m_reader.toBool());
            else if (m_reader.isNull())
                *value = Variant::null();
            else if (!m_reader.isUndefined())
                return false;
            return m_reader.next();
        // Only the automation date tag is taken; the tag counts as one item and the number it tags
        // as another. Days outside the Variant date range are refused.
        case QCborStreamReader::Tag: {
            double days = 0;
            if (m_reader.toTag() != QCborTag(values::kAutomationDateTag) || !count() || !m_reader.next()
                || !readNumber(&days) || !values::inVariantDateRange(days))
                return false;
            *value = Variant::fromAutomationDate(days);
            return true;
        }
        default: {
            double d = 0;
            if (!readNumber(&d))
                return false;
            *value = Variant(d);
            return true;
        }
        }
    }

private:
    // A finite float of any width, or (inside a date) an integer.
    bool readNumber(double* d)
    {
        // Integers in a value are caught earlier by readValue, so this branch serves the number
        // inside a date tag; for example, 45000 becomes 45000.0 days.
        if (m_reader.isUnsignedInteger() || m_reader.isNegativeInteger()) {
            qint64 i = 0;
            if (!readInteger(&i))
                return false;
            *d = double(i);
            return true;
        }
        switch (m_reader.type()) {
        case QCborStreamReader::Float16: *d = double(float(m_reader.toFloat16())); break;
        case QCborStreamReader::Float: *d = double(m_reader.toFloat()); break;
        case QCborStreamReader::Double: *d = m_reader.toDouble(); break;
        default: return false;
        }
        // NaN and infinities are refused, as are arrays, maps and other types by the default
        // branch.
        return std::isfinite(*d) && count() && m_reader.next();
    }

    // One more item, within the bound a peer that has not signed in is held to.
    bool count() { return m_maxItems < 0 || ++m_items <= m_maxItems; }

    cbor::Reader m_reader;
    // Negative means no bound.
    qint64 m_maxItems;
    // Every item counts: the map, each key and value, an array and each element, a tag.
    qint64 m_items = 0;
};

struct Field
{
    QByteArrayView key;
    bool required;
};

// Reads the map's pairs, each key one of the fields, at most once, its value read by read(field's
// index); true when the map ended the payload with every required field given.
template<typename Read>
bool readFields(PlainReader& in, std::initializer_list<Field> fields, Read&& read)
{
    // Four flags cover the longest field list here, the call's.
    bool seen[4] = {};
    Q_ASSERT(fields.size() <= std::size(seen));
    if (!in.enterMap())
        return false;
    for (QByteArrayView key;;) {
        if (!in.nextKey(&key))
            return false;
        if (key.isEmpty())
            break;
        const auto field = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.key == key; });
        if (field == fields.end())
            return false;
        const int index = int(field - fields.begin());
        // The exchange refuses a repeated key, whose second occurrence finds its flag already set.
        if (std::exchange(seen[index], true) || !read(index))
            return false;
    }
    for (const Field& f : fields)
        if (f.required && !seen[&f - fields.begin()])
            return false;
    return in.leaveMap();
}

} // namespace

std::optional<CallRequest> readPlainCall(QByteArrayView payload, qint64 maxItems)
{
    PlainReader in(payload, maxItems);
    CallRequest call;
    // The field indices follow the list: 0 op, 1 id, 2 method, 3 args. Missing args leave an empty
    // list.
    const bool plain = readFields(in, {{"op", true}, {"id", true}, {"method", true}, {"args", false}}, [&](int field) {
        switch (field) {
        case 0: return in.readText("call");
        case 1: return in.readInteger(&call.id);
        case 2: return in.readText(&call.method) && !call.method.isEmpty();
        default: return in.readArgs(&call.args);
        }
    });
    return plain ? std::optional(std::move(call)) : std::nullopt;
}

std::optional<ResultReply> readPlainResult(QByteArrayView payload)
{
    // Results are read with no item bound; a missing value leaves a default Variant.
    PlainReader in(payload, -1);
    ResultReply result;
    const bool plain = readFields(in, {{"op", true}, {"id", true}, {"value", false}}, [&](int field) {
        switch (field) {
        case 0: return in.readText("result");
        case 1: return in.readInteger(&result.id);
        default: return in.readValue(&result.value);
        }
    });
    return plain ? std::optional(std::move(result)) : std::nullopt;
}

} // namespace tk::remoting::wire
