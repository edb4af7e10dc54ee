/*
 * Converts Variant values to and from single CBOR items. appendCbor writes one item per Variant
 * into a cbor::Writer, mapping each kind to its CBOR type and a date to a tagged day-count number.
 * toCbor runs that same writer and parses its bytes back into a QCborValue. variantFromCbor
 * reverses the mapping and throws RemoteError with hresult::InvalidData, through refuse, for
 * anything it cannot map back.
 */
#include "platform/remoting/variantcbor.h"

#include "platform/remoting/remoteerror.h"

#include <cmath>
#include <limits>

namespace tk::remoting {

namespace {

// Every refusal goes through here, so all decode errors carry the same message prefix and the
// InvalidData code.
[[noreturn]] void refuse(const QString& what)
{
    throw RemoteError(QStringLiteral("Malformed value: %1").arg(what), hresult::InvalidData);
}

double finiteNumber(const QCborValue& value)
{
    // Accepts either a CBOR integer or a double, so a date tag that holds whole days as an integer
    // is read too.
    const double d = value.isInteger() ? double(value.toInteger()) : value.toDouble();
    // NaN and infinities are refused, so a Variant decoded from the wire never holds them.
    if (!std::isfinite(d))
        refuse(QStringLiteral("non-finite number"));
    return d;
}

} // namespace

void appendCbor(cbor::Writer& out, const Variant& value)
{
    // Empty is tested before null so the two stay distinct on the wire: empty becomes undefined
    // and null becomes null, and variantFromCbor maps them back the same way.
    if (value.isEmpty()) {
        out.appendUndefined();
        return;
    }
    if (value.isNull()) {
        out.append(nullptr);
        return;
    }
    switch (value.kind()) {
    case ValueKind::Integer: out.append(qint64(value.toInt())); break;
    case ValueKind::Float: out.append(value.toDouble()); break;
    case ValueKind::String: out.append(QStringView(value.toString())); break;
    case ValueKind::Boolean: out.append(value.toBool()); break;
    case ValueKind::Blob: out.append(value.toBytes()); break;
    // A date is written as the tag followed by its day count; variantFromCbor expects exactly this
    // pair.
    case ValueKind::DateTime:
        out.append(QCborTag(kAutomationDateTag));
        out.append(value.toAutomationDate());
        break;
    // Any other kind is written as undefined, which reads back as an empty Variant.
    default: out.appendUndefined(); break;
    }
}

QCborValue toCbor(const Variant& value)
{
    cbor::Writer out;
    appendCbor(out, value);
    // The item is built with the same writer that messages use and then parsed back, so both
    // encodings agree.
    return QCborValue::fromCbor(out.view().toByteArray());
}

Variant variantFromCbor(const QCborValue& value)
{
    switch (value.type()) {
    case QCborValue::Undefined: return Variant();
    case QCborValue::Null: return Variant::null();
    case QCborValue::False: return Variant(false);
    case QCborValue::True: return Variant(true);
    case QCborValue::String: return Variant(value.toString());
    case QCborValue::ByteArray: return Variant(value.toByteArray());
    case QCborValue::Integer: {
        const qint64 i = value.toInteger();
        // Variant integers are 32-bit, so 2147483648 is refused rather than wrapped.
        if (i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max())
            refuse(QStringLiteral("integer %1 outside the 32-bit range").arg(i));
        return Variant(qint32(i));
    }
    case QCborValue::Double: return Variant(finiteNumber(value));
    case QCborValue::Tag: {
        const QCborValue inner = value.taggedValue();
        // Only the automation-date tag is accepted, and its content must be a finite number inside
        // inVariantDateRange.
        if (value.tag() != QCborTag(kAutomationDateTag))
            refuse(QStringLiteral("unknown tag %1").arg(quint64(value.tag())));
        if (!(inner.isDouble() || inner.isInteger()))
            refuse(QStringLiteral("the date tag %1 holds no number").arg(kAutomationDateTag));
        const double days = finiteNumber(inner);
        if (!values::inVariantDateRange(days))
            refuse(QStringLiteral("date %1 out of range").arg(days, 0, 'g', 17));
        return Variant::fromAutomationDate(days);
    }
    default: break;
    }
    // Every other CBOR type, such as arrays, maps and other simple values, ends here.
    refuse(QStringLiteral("unsupported CBOR type %1").arg(int(value.type())));
}

} // namespace tk::remoting
