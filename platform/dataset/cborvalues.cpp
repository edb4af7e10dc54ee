#include "platform/dataset/cborvalues.h"

#include "platform/dataset/dataseterror.h"
#include "platform/dataset/packet.h"
#include "platform/dataset/values.h"

#include <QCborMap>
#include <QDateTime>
#include <cmath>

namespace tk::dataset {

namespace {

QCborValue tagged(double automationDate)
{
    return QCborValue(QCborTag(kAutomationDateTag), automationDate);
}

[[noreturn]] void badValue(const FieldDef& f, const QString& what)
{
    throw DataSetError(QStringLiteral("Field '%1' of kind %2 cannot take %3").arg(f.name, kindName(f.kind), what));
}

QString describe(const QCborValue& v)
{
    if (v.isString())
        return QStringLiteral("text");
    if (v.isBool())
        return QStringLiteral("a Boolean");
    if (v.isInteger() || v.isDouble())
        return QStringLiteral("a number");
    if (v.isByteArray())
        return QStringLiteral("bytes");
    if (v.isArray())
        return QStringLiteral("an array");
    if (v.isMap())
        return QStringLiteral("a map");
    if (v.isTag())
        return QStringLiteral("a tagged value");
    return QStringLiteral("this value");
}

// The number of a date value, tagged or bare.
double dateNumber(const FieldDef& f, const QCborValue& v)
{
    QCborValue inner = v;
    if (v.isTag()) {
        if (quint64(v.tag()) != kAutomationDateTag)
            badValue(f, QStringLiteral("a value tagged %1").arg(quint64(v.tag())));
        inner = v.taggedValue();
    }
    if (!inner.isDouble() && !inner.isInteger())
        badValue(f, describe(v));
    return inner.toDouble();
}

QVariant decodeDate(const FieldDef& f, const QCborValue& v)
{
    const double n = dateNumber(f, v);
    const QDateTime dt = dateTimeFromAutomation(n);
    if (!dt.isValid())
        badValue(f, QStringLiteral("the date number %1").arg(n));
    switch (f.kind) {
    case FieldKind::Date:
        if (n != std::trunc(n))
            badValue(f, QStringLiteral("a time of day"));
        return dt.date();
    case FieldKind::Time:
        if (n < 0 || n >= 1)
            badValue(f, QStringLiteral("a date"));
        return dt.time();
    default:
        return dt;
    }
}

} // namespace

QCborValue encodeValue(FieldKind kind, const QVariant& v)
{
    if (isNullValue(v))
        return QCborValue(nullptr);
    switch (kind) {
    case FieldKind::Integer:
        if (v.typeId() == QMetaType::Double) { // a float stored in an integer column
            const double d = v.toDouble();
            if (d == std::trunc(d) && std::fabs(d) < 9e15)
                return qint64(d);
            return d; // not an integer: the receiver refuses it rather than see it rounded
        }
        return qint64(v.toLongLong());
    case FieldKind::Float:
        return v.toDouble();
    case FieldKind::Boolean:
        return v.toBool();
    case FieldKind::String:
    case FieldKind::Memo:
        return v.toString();
    case FieldKind::Blob:
        return v.toByteArray();
    case FieldKind::DateTime:
        return tagged(toAutomationDate(v.toDateTime()));
    case FieldKind::Date:
        return tagged(toAutomationDate(v.toDate()));
    case FieldKind::Time:
        return tagged(toAutomationDate(v.toTime()));
    case FieldKind::DataSet:
        return v.value<QCborArray>();
    case FieldKind::Unknown:
        break;
    }
    return encodeVariant(v);
}

QVariant decodeValue(const FieldDef& f, const QCborValue& v)
{
    if (v.isNull() || v.isUndefined())
        return {};
    switch (f.kind) {
    case FieldKind::Integer:
        if (v.isInteger()) {
            const qint64 n = v.toInteger();
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                return int(n);
            return qlonglong(n);
        }
        badValue(f, describe(v));
    case FieldKind::Float:
        if (v.isDouble()) {
            if (!std::isfinite(v.toDouble()))
                badValue(f, QStringLiteral("a number that is not finite"));
            return v.toDouble();
        }
        if (v.isInteger())
            return double(v.toInteger());
        badValue(f, describe(v));
    case FieldKind::Boolean:
        if (!v.isBool())
            badValue(f, describe(v));
        return v.toBool();
    case FieldKind::String:
    case FieldKind::Memo:
        if (!v.isString())
            badValue(f, describe(v));
        return v.toString();
    case FieldKind::Blob:
        if (!v.isByteArray())
            badValue(f, describe(v));
        return v.toByteArray();
    case FieldKind::DateTime:
    case FieldKind::Date:
    case FieldKind::Time:
        return decodeDate(f, v);
    case FieldKind::DataSet: {
        if (!v.isArray())
            badValue(f, describe(v));
        const QCborArray rows = v.toArray();
        if (f.nested) { // checked now, so that a nested dataset never meets a bad row later
            for (qsizetype i = 0; i < rows.size(); ++i) {
                try {
                    decodeRowValues(*f.nested, rows.at(i));
                } catch (const DataSetError& e) {
                    throw DataSetError(
                        QStringLiteral("nested row %1 of field '%2': %3").arg(i + 1).arg(f.name, e.message()));
                }
            }
        }
        return QVariant::fromValue(rows);
    }
    case FieldKind::Unknown:
        break;
    }
    const QVariant any = decodeVariant(v);
    if (!any.isValid())
        badValue(f, describe(v));
    return any;
}

QCborValue encodeVariant(const QVariant& v)
{
    if (isNullValue(v))
        return QCborValue(nullptr);
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    case QMetaType::QString: return v.toString();
    case QMetaType::QByteArray: return v.toByteArray();
    case QMetaType::QDateTime: return tagged(toAutomationDate(v.toDateTime()));
    case QMetaType::QDate: return tagged(toAutomationDate(v.toDate()));
    case QMetaType::QTime: return tagged(toAutomationDate(v.toTime()));
    default:
        if (v.canConvert<qlonglong>())
            return qint64(v.toLongLong());
        return QCborValue(nullptr);
    }
}

QVariant decodeVariant(const QCborValue& v)
{
    if (v.isInteger()) {
        const qint64 n = v.toInteger();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        return qlonglong(n);
    }
    if (v.isDouble())
        return std::isfinite(v.toDouble()) ? QVariant(v.toDouble()) : QVariant();
    if (v.isBool())
        return v.toBool();
    if (v.isString())
        return v.toString();
    if (v.isByteArray())
        return v.toByteArray();
    if (v.isTag() && quint64(v.tag()) == kAutomationDateTag) {
        const QDateTime dt = dateTimeFromAutomation(v.taggedValue().toDouble(NAN));
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    return {};
}

QCborArray encodeFields(const Fields& fields)
{
    QCborArray list;
    for (const FieldDef& f : fields) {
        if (f.calculated)
            continue;
        QCborMap m;
        m.insert(QStringLiteral("name"), f.name);
        m.insert(QStringLiteral("kind"), kindName(f.kind));
        if (f.size > 0)
            m.insert(QStringLiteral("size"), f.size);
        if (f.key)
            m.insert(QStringLiteral("key"), true);
        if (f.kind == FieldKind::DataSet)
            m.insert(QStringLiteral("fields"), f.nested ? encodeFields(*f.nested) : QCborArray());
        list.append(m);
    }
    return list;
}

Fields decodeFields(const QCborValue& value)
{
    if (!value.isArray())
        throw DataSetError(QStringLiteral("The data packet has no list of fields"));
    Fields fields;
    for (const QCborValue& item : value.toArray()) {
        const QCborMap m = item.toMap();
        FieldDef f;
        f.name = m.value(QStringLiteral("name")).toString();
        if (f.name.isEmpty())
            throw DataSetError(QStringLiteral("A field of the data packet has no name"));
        bool ok = false;
        f.kind = kindFromName(m.value(QStringLiteral("kind")).toString(), &ok);
        if (!ok)
            throw DataSetError(QStringLiteral("Field '%1' of the data packet has an unknown kind").arg(f.name));
        const qint64 size = m.value(QStringLiteral("size")).toInteger(0);
        if (size < 0 || size > 1000000)
            throw DataSetError(QStringLiteral("Field '%1' of the data packet has a bad size").arg(f.name));
        f.size = int(size);
        f.key = m.value(QStringLiteral("key")).toBool(false);
        if (f.kind == FieldKind::DataSet)
            f.nested = std::make_shared<const Fields>(decodeFields(m.value(QStringLiteral("fields"))));
        fields.append(std::move(f));
    }
    return fields;
}

} // namespace tk::dataset
