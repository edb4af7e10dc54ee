/*
 * Converts between QVariant values and SQLite statement parameters and result columns. bindValue
 * chooses a binding from the variant's exact type and refuses values it cannot store as given.
 * columnValue reads by the expected ValueKind and, for Unknown, by the column's storage class.
 * Dates and times travel as text, written and parsed by the values helpers.
 */
#include "platform/db/valuecodec.h"

#include "platform/db/dberror.h"

#include <QDateTime>
#include <cmath>
#include <sqlite3.h>
#include <string_view>

namespace tk::db {

namespace {

// The text form holds four digits of year; any other year would be stored as a different date. An
// invalid date is no date (Qt 6 no longer calls such a variant null): it binds as NULL.
void checkYear(const QDate& d, const QString& paramName)
{
    // For example, year 10000 or −1 is refused, while 9999 binds.
    if (d.year() < 0 || d.year() > 9999)
        throw DbError(QStringLiteral("Parameter '%1' holds a date outside the years 0 to 9999").arg(paramName));
}

std::string_view columnBytes(sqlite3_stmt* stmt, int i)
{
    // The text is fetched before its byte count, so the count measures the UTF-8 text. The view
    // points into memory the statement owns and is valid only until the next step, reset or
    // conversion of this column.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return {p, size_t(sqlite3_column_bytes(stmt, i))};
}

} // namespace

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value, const QString& paramName, QByteArray& room)
{
    int rc = SQLITE_OK;
    auto bindText = [&](const QString& s) {
        // room keeps the UTF-8 bytes alive after this call returns, which is why SQLITE_STATIC
        // tells the engine not to copy them.
        room = s.toUtf8();
        return sqlite3_bind_text(stmt, index, room.constData(), int(room.size()), SQLITE_STATIC);
    };
    char when[values::kDateTimeTextSize]; // a date or time's text, written without a string
    // when lives in this stack frame, so SQLITE_TRANSIENT makes the engine copy the text before
    // bindValue returns.
    auto bindWhen = [&](int size) { return sqlite3_bind_text(stmt, index, when, size, SQLITE_TRANSIENT); };
    // An invalid variant and a null one both bind as NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        // Booleans are stored as 1 and 0.
        case QMetaType::Bool: rc = sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0); break;
        // read as what it holds: any other reading goes through the type system's conversions
        case QMetaType::Int: rc = sqlite3_bind_int(stmt, index, value.toInt()); break;
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        // Each of these types fits in a signed 64-bit integer.
        case QMetaType::UChar: rc = sqlite3_bind_int64(stmt, index, value.toLongLong()); break;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            // For example, 2^63 exceeds the qint64 maximum and throws, while 2^63−1 binds
            // unchanged.
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                throw DbError(QStringLiteral("Value of parameter '%1' is out of range").arg(paramName));
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            // NaN and both infinities are refused rather than stored.
            if (!std::isfinite(d))
                throw DbError(QStringLiteral("Parameter '%1' is not a finite number").arg(paramName));
            rc = sqlite3_bind_double(stmt, index, d);
            break;
        }
        case QMetaType::QString: rc = bindText(value.toString()); break;
        case QMetaType::QByteArray:
            room = value.toByteArray(); // shared, not copied
            rc = sqlite3_bind_blob(stmt, index, room.constData(), int(room.size()), SQLITE_STATIC);
            break;
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            if (dt.isValid())
                checkYear(dt.date(), paramName);
            rc = dt.isValid() ? bindWhen(values::writeDateTime(when, dt)) : sqlite3_bind_null(stmt, index);
            break;
        }
        case QMetaType::QDate: {
            const QDate d = value.toDate();
            if (d.isValid())
                checkYear(d, paramName);
            rc = d.isValid() ? bindWhen(values::writeDate(when, d)) : sqlite3_bind_null(stmt, index);
            break;
        }
        case QMetaType::QTime: {
            const QTime t = value.toTime();
            // A time has no year, so only validity decides between text and NULL.
            rc = t.isValid() ? bindWhen(values::writeTime(when, t)) : sqlite3_bind_null(stmt, index);
            break;
        }
        // Any type not listed above, such as a QPoint or a list, is refused and named in the
        // message.
        default:
            throw DbError(QStringLiteral("Parameter '%1' has a value of type %2 that cannot be stored")
                              .arg(paramName, QString::fromLatin1(value.typeName())));
        }
    }
    // A failing engine call, such as an out-of-range index, surfaces as DbError with the engine's
    // text and code.
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)), rc);
}

QVariant columnValue(sqlite3_stmt* stmt, int i, values::ValueKind kind)
{
    const int type = sqlite3_column_type(stmt, i);
    // NULL is checked before the kind, so every kind reads a NULL as an invalid QVariant.
    if (type == SQLITE_NULL)
        return {};
    auto text = [&] {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                 sqlite3_column_bytes(stmt, i));
    };
    auto integer = [&]() -> QVariant {
        const qint64 v = sqlite3_column_int64(stmt, i);
        // For example, 42 comes back as int and 3000000000 as qlonglong.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
        return qlonglong(v);
    };
    switch (kind) {
    // A value stored as a float comes back as a double, so 2.5 in an Integer column is not
    // truncated.
    case values::ValueKind::Integer: return type == SQLITE_FLOAT ? QVariant(sqlite3_column_double(stmt, i)) : integer();
    case values::ValueKind::Float: return sqlite3_column_double(stmt, i);
    // Any non-zero value reads as true, after the engine's conversion of the stored value to an
    // integer.
    case values::ValueKind::Boolean: return sqlite3_column_int64(stmt, i) != 0;
    case values::ValueKind::DateTime:
        // Only text is parsed; a date stored as a number reads as an invalid QVariant.
        return type == SQLITE_TEXT ? QVariant(values::parseDateTimeBytes(columnBytes(stmt, i))) : QVariant();
    case values::ValueKind::Date:
        return type == SQLITE_TEXT ? QVariant(values::parseDateBytes(columnBytes(stmt, i))) : QVariant();
    case values::ValueKind::Time:
        return type == SQLITE_TEXT ? QVariant(values::parseTimeBytes(columnBytes(stmt, i))) : QVariant();
    case values::ValueKind::String:
    // The engine converts a stored number to its text form.
    case values::ValueKind::Memo: return text();
    case values::ValueKind::Blob:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
    // Unknown falls through to reading by storage class.
    case values::ValueKind::Unknown: break;
    }
    switch (type) {
    case SQLITE_INTEGER: return integer();
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, i);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
    // The default case is text, since NULL already returned above.
    default: return text();
    }
}

} // namespace tk::db
