#include "platform/datasetwidgets/displaytext.h"

#include "platform/dataset/values.h"
#include "platform/values/displayformat.h"
#include "platform/values/valuetext.h"

#include <QDateTime>
#include <QLocale>

namespace tk::dataset {

QString displayText(FieldKind kind, const QVariant& value)
{
    if (isNullValue(value))
        return {};
    switch (kind) {
    case FieldKind::String:
    case FieldKind::Memo: return value.toString(); // the common case, without a locale
    default: break;
    }
    const QLocale locale;
    switch (kind) {
    case FieldKind::Integer:
        return value.typeId() == QMetaType::Int ? QString::number(value.toInt()) : QString::number(value.toLongLong());
    case FieldKind::Float: return locale.toString(value.toDouble(), 'g', 15);
    case FieldKind::Boolean: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldKind::DateTime: return values::dateTimeText(value.toDateTime());
    case FieldKind::Date: return values::dateText(value.toDate());
    case FieldKind::Time: return values::timeText(value.toTime());
    case FieldKind::Blob: return QStringLiteral("(Blob)");
    case FieldKind::DataSet: return QStringLiteral("(DataSet)");
    default: return value.toString();
    }
}

QVariant valueFromText(FieldKind kind, const QString& text, bool* ok)
{
    *ok = true;
    const QString t = text.trimmed();
    if (text.isEmpty() || (kind != FieldKind::String && kind != FieldKind::Memo && t.isEmpty()))
        return {};
    const QLocale locale;
    switch (kind) {
    case FieldKind::Integer: {
        const int n = locale.toInt(t, ok);
        if (*ok)
            return n;
        return QLocale::c().toInt(t, ok);
    }
    case FieldKind::Float: {
        const double d = locale.toDouble(t, ok);
        if (*ok)
            return d;
        return QLocale::c().toDouble(t, ok);
    }
    case FieldKind::Boolean:
        if (t.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
        break;
    case FieldKind::DateTime: {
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
    case FieldKind::Date: {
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
    case FieldKind::Time: {
        QTime tm = locale.toTime(t, values::shortTimeFormat());
        if (!tm.isValid())
            tm = locale.toTime(t, QLocale::ShortFormat);
        if (tm.isValid())
            return tm;
        break;
    }
    case FieldKind::String:
    case FieldKind::Memo:
    case FieldKind::Unknown: return text;
    default: break;
    }
    *ok = false;
    return {};
}

} // namespace tk::dataset
