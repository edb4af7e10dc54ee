/*
 * Turns report field values into printed text and into the number or date a worksheet cell should
 * hold. formatValue chooses between default forms, a numeric format recognised by one regular
 * expression, and a Qt date-time pattern, then passes the result through printable. shownValue
 * reads the format with the same expression and decimalsOf, so the decimals it reports are those
 * the text was printed with.
 */
#include "platform/report/valueformat.h"

#include "platform/values/automationdate.h"
#include "platform/values/displayformat.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace tk::report {

QString systemCurrencySymbol() { return QLocale::system().currencySymbol(QLocale::CurrencySymbol); }

namespace {

// Formats the absolute value with fixed decimals and inserts commas from the point leftwards. For
// 1234567.891 at 2 decimals, "1234567.89" gets a comma at index 4, then at 1, giving
// "1,234,567.89". Working right to left keeps the earlier indices valid. Callers add the sign.
QString grouped(double value, int decimals)
{
    QString digits = QString::number(std::abs(value), 'f', decimals);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    for (qsizetype i = (dot < 0 ? digits.size() : dot) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

const QRegularExpression& numberFormat()
{
    // Matches "%", optional width digits, an optional ".decimals" (group 1) and one letter m, f, n
    // or d in either case (group 2). Any other format is not numeric.
    static const QRegularExpression number(QStringLiteral("^%\\d*(?:\\.(\\d+))?([mMfFnNdD])$"));
    return number;
}

int decimalsOf(const QRegularExpressionMatch& m)
{
    // Missing decimals mean 2. Given decimals are clamped to 0..15, so "%0.20f" prints 15.
    return m.captured(1).isEmpty() ? 2 : qBound(0, m.captured(1).toInt(), 15);
}

QString numeric(const QVariant& value, const QRegularExpressionMatch& m, const QString& currency)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    // A value that does not convert to a number prints as its plain text, even under a number
    // format.
    if (!ok)
        return value.toString();
    const QChar kind = m.captured(2).at(0).toLower();
    const int decimals = decimalsOf(m);
    // The minus is shown only if the rounded digits hold a nonzero digit, so -0.001 at two
    // decimals prints "$0.00" rather than "-$0.00".
    const QString sign = v < 0 && QString::number(std::abs(v), 'f', decimals).contains(QRegularExpression("[1-9]"))
        ? QStringLiteral("-")
        : QString();
    switch (kind.unicode()) {
    case 'm': return sign + currency + grouped(v, decimals);
    case 'n': return sign + grouped(v, decimals);
    // 'd' skips the sign above. QString::number prints the rounded value with its own minus, so
    // 2.6 gives "3".
    case 'd': return QString::number(qRound64(v));
    // 'f' gives fixed decimals with no grouping.
    default: return sign + QString::number(std::abs(v), 'f', decimals);
    }
}

QString byDefault(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    // 'g' with 15 significant digits drops trailing zeros, so 7.5 prints "7.5".
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', 15);
    // Dates and times as the screens show them.
    case QMetaType::QDateTime: return tk::values::dateTimeText(value.toDateTime());
    case QMetaType::QDate: return tk::values::dateText(value.toDate());
    case QMetaType::QTime: return tk::values::timeText(value.toTime());
    default: return value.toString();
    }
}

} // namespace

QString printable(const QString& text)
{
    QString out = text;
    // \r\n is joined into one \n first, so its \r does not become a blank. A lone \r still does.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : out)
        if (c.unicode() < 0x20 && c != QLatin1Char('\n'))
            c = QLatin1Char(' ');
        else if (c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return out;
}

QString formatValue(const QVariant& value, const QString& format, const QString& currencySymbol)
{
    // NULL and invalid values print as an empty text.
    if (value.isNull() || !value.isValid())
        return {};
    QString text;
    if (format.isEmpty()) {
        text = byDefault(value);
    } else if (const auto m = numberFormat().match(format); m.hasMatch()) {
        text = numeric(value, m, currencySymbol);
    } else if (value.typeId() == QMetaType::QDateTime) {
        text = value.toDateTime().toString(format);
    } else if (value.typeId() == QMetaType::QDate) {
        text = value.toDate().toString(format);
    } else if (value.typeId() == QMetaType::QTime) {
        text = value.toTime().toString(format);
    } else {
        text = byDefault(value);
    }
    return printable(text);
}

values::ShownValue shownValue(const QVariant& value, const QString& format, const QString& currencySymbol)
{
    using Kind = values::ShownValue::Kind;
    if (value.isNull() || !value.isValid())
        return {};
    // The match is made once. It both turns away dates shown by a number format and picks the
    // number's details.
    const auto m = numberFormat().match(format);
    switch (value.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime: {
        if (m.hasMatch())
            return {}; // a number format prints a date as its text
        const QDateTime at = value.toDateTime();
        if (value.typeId() == QMetaType::QTime)
            return values::ShownValue::date(Kind::Time,
                                            values::toAutomationDate(values::automation::epoch(), value.toTime()));
        if (value.typeId() == QMetaType::QDate)
            return values::ShownValue::date(Kind::Date, values::toAutomationDate(value.toDate(), QTime(0, 0)));
        return values::ShownValue::date(Kind::DateTime, values::toAutomationDate(at.date(), at.time()));
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    // Only these numeric types go on. Strings, Booleans and every other type give kind None.
    case QMetaType::Float: break;
    default: return {};
    }
    const double v = value.toDouble();
    // NaN and infinity give kind None.
    if (!std::isfinite(v))
        return {};
    if (!m.hasMatch())
        return values::ShownValue::number(v);
    switch (m.captured(2).at(0).toLower().unicode()) {
    // 'm' reports grouping and the currency symbol, and 'n' reports grouping alone, both with the
    // format's decimals.
    case 'm': return values::ShownValue::number(v, decimalsOf(m), true, currencySymbol);
    case 'n': return values::ShownValue::number(v, decimalsOf(m), true);
    // 'd' reports the rounded value with no decimals, so 2.6 becomes 3, as formatValue prints it.
    case 'd': return values::ShownValue::number(double(qRound64(v)), 0);
    default: return values::ShownValue::number(v, decimalsOf(m));
    }
}

} // namespace tk::report
