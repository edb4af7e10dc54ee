/*
 * Converts between stored field values and the text that grids and boxes show or take. displayText
 * formats by field kind. valueFromText parses typed text into a kind. For dates and times it tries
 * the programs' display format first, then the locale's short format, then the stored text form.
 */
#include "platform/datasetwidgets/displaytext.h"

#include "platform/dataset/values.h"
#include "platform/values/displayformat.h"
#include "platform/values/valuetext.h"

#include <QDateTime>
#include <QLocale>

namespace tk::dataset {

QString displayText(const FieldDef& field, const QVariant& value)
{
    // NULL is checked first, so a NULL nested dataset or blob shows as empty text.
    if (isNullValue(value))
        return {};
    if (field.isDataSet())
        return QStringLiteral("(DataSet)");
    const ValueKind kind = field.kind;
    switch (kind) {
    case ValueKind::String:
    // Strings need no locale, so none is built for them.
    case ValueKind::Memo: return value.toString(); // the common case, without a locale
    default: break;
    }
    const QLocale locale;
    switch (kind) {
    case ValueKind::Integer:
        // Integers are written without group separators. An Int stays an int, and anything else is
        // read as 64-bit.
        return value.typeId() == QMetaType::Int ? QString::number(value.toInt()) : QString::number(value.toLongLong());
    // Floats get 15 significant digits with the locale's decimal separator.
    case ValueKind::Float: return locale.toString(value.toDouble(), 'g', 15);
    case ValueKind::Boolean: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ValueKind::DateTime: return values::dateTimeText(value.toDateTime());
    case ValueKind::Date: return values::dateText(value.toDate());
    case ValueKind::Time: return values::timeText(value.toTime());
    case ValueKind::Blob: return QStringLiteral("(Blob)");
    default: return value.toString();
    }
}

QVariant valueFromText(ValueKind kind, const QString& text, bool* ok)
{
    *ok = true;
    const QString t = text.trimmed();
    // Empty text is NULL for every kind. Blank text is NULL too, except for String and Memo, which
    // keep their spaces.
    if (text.isEmpty() || (kind != ValueKind::String && kind != ValueKind::Memo && t.isEmpty()))
        return {};
    const QLocale locale;
    switch (kind) {
    case ValueKind::Integer: {
        const int n = locale.toInt(t, ok);
        if (*ok)
            return n;
        // The C locale is the fallback, so "1.5" is still read in a locale whose decimal separator
        // is a comma.
        return QLocale::c().toInt(t, ok);
    }
    case ValueKind::Float: {
        const double d = locale.toDouble(t, ok);
        if (*ok)
            return d;
        return QLocale::c().toDouble(t, ok);
    }
    case ValueKind::Boolean:
        if (t.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
        break;
    case ValueKind::DateTime: {
        QDateTime dt = locale.toDateTime(t, values::shortDateTimeFormat());
        if (!dt.isValid())
            dt = locale.toDateTime(t, QLocale::ShortFormat);
        if (dt.isValid())
            return values::wallClock(dt.date(), dt.time());
        const QDateTime stored = values::parseDateTime(t);
        if (stored.isValid())
            return stored;
        break;
    }
    case ValueKind::Date: {
        QDate d = locale.toDate(t, values::shortDateFormat());
        if (!d.isValid())
            d = locale.toDate(t, QLocale::ShortFormat);
        if (d.isValid())
            return d;
        const QDate stored = values::parseDate(t);
        if (stored.isValid())
            return stored;
        break;
    }
    case ValueKind::Time: {
        QTime tm = locale.toTime(t, values::shortTimeFormat());
        if (!tm.isValid())
            tm = locale.toTime(t, QLocale::ShortFormat);
        if (tm.isValid())
            return tm;
        break;
    }
    case ValueKind::String:
    case ValueKind::Memo:
    case ValueKind::Unknown: return text;
    default: break;
    }
    *ok = false;
    return {};
}

} // namespace tk::dataset
