#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace tk::values {

// How the programs show dates and times to their users, the same in every grid, box, form and status
// bar: the locale's short forms with every number written in full (05/03/2024, not 5/3/24 or
// 5 Mar 2024), so that a date reads alike everywhere and can be typed digit by digit.
QString shortDateFormat();
QString shortTimeFormat();
QString shortDateTimeFormat(); // the date, a blank, the time

// Empty text for an invalid (NULL) value.
QString dateText(const QDate& date);
QString timeText(const QTime& time);
QString dateTimeText(const QDateTime& dateTime);

// One piece of a date or time format ("dd/MM/yyyy hh:mm AP"): a field or the text between fields.
struct FormatPart
{
    enum Kind { Literal, Day, Month, Year, Hour, Minute, Second, Millisecond, AmPm, Name };
    Kind kind = Literal;
    QString text; // the format's letters for a field, the text itself for a literal
};

// The format with every number in full ("h:mm AP" gives "hh:mm AP"); names and zones left out.
QString fullNumberFormat(const QString& format);

// The pieces of a format in order. Day and month names (ddd, MMM) are Name pieces; quoted text is
// a Literal without its quotes.
QList<FormatPart> formatParts(const QString& format);

} // namespace tk::values
