#pragma once

#include "platform/values/valuekind.h"

#include <QDateTime>
#include <QString>
#include <string_view>

namespace tk::values {

// Date-times in the database are wall-clock values without a zone, as the users typed or the server's
// clock showed them. They are carried as QDateTime in UTC: no zone arithmetic, no day-light saving
// gap that could move or invalidate a stored value, and no costly local-time look-ups. Take a value
// apart with date() and time(); never convert it with toLocalTime() or compare it with a local QDateTime.
QDateTime wallClock(const QDate& date, const QTime& time);
// The local clock's reading now, as such a value.
QDateTime currentWallClock();

// The one text form in which the layer stores dates and times, so that they compare and sort as text.
QString formatDateTime(const QDateTime& value); // yyyy-MM-dd HH:mm:ss.zzz
QString formatDate(const QDate& value); // yyyy-MM-dd
QString formatTime(const QTime& value); // HH:mm:ss.zzz
// The same texts as Latin-1 bytes at `out`, for a caller that hands them on without a string; each
// returns the count written, at most kDateTimeTextSize.
constexpr int kDateTimeTextSize = 23;
int writeDateTime(char* out, const QDateTime& value);
int writeDate(char* out, const QDate& value);
int writeTime(char* out, const QTime& value);
QDateTime parseDateTime(const QString& text); // also takes the forms without milliseconds or with 'T'
QDate parseDate(const QString& text);
QTime parseTime(const QString& text);

// The same readings of Latin-1 bytes, as the engine hands stored text over.
QDate parseDateBytes(std::string_view text);
QTime parseTimeBytes(std::string_view text);
QDateTime parseDateTimeBytes(std::string_view text);
// The automation date of the value one of those reads from the bytes for a field of that kind,
// without making it; NaN where the reading gives no valid value (or the kind is no date kind).
double automationDateOfBytes(std::string_view text, ValueKind kind);

} // namespace tk::values
