#include "platform/values/valuetext.h"

#include "platform/values/automationdate.h"

#include <limits>

namespace tk::values {

namespace {

void put(char*& p, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = char('0' + value % 10);
        value /= 10;
    }
    p += width;
}

// Digits at [pos, pos+n) as a number, or -1.
int digits(std::string_view t, size_t pos, int n)
{
    if (pos + n > t.size())
        return -1;
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char c = t[pos + i];
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

struct TimeParts
{
    int h = 0, m = 0, s = 0, ms = 0;
};

// The digits of a time at `pos`, unchecked against the clock; false when they are not there.
bool timeParts(std::string_view t, size_t pos, TimeParts& p)
{
    p.h = digits(t, pos, 2), p.m = digits(t, pos + 3, 2), p.s = digits(t, pos + 6, 2);
    if (p.h < 0 || p.m < 0 || p.s < 0 || t[pos + 2] != ':' || t[pos + 5] != ':')
        return false;
    p.ms = 0;
    if (t.size() > pos + 8 && t[pos + 8] == '.') {
        p.ms = digits(t, pos + 9, 3);
        if (p.ms < 0)
            return false;
    }
    return true;
}

QTime timeAt(std::string_view t, size_t pos)
{
    TimeParts p;
    return timeParts(t, pos, p) ? QTime(p.h, p.m, p.s, p.ms) : QTime();
}

struct DateParts
{
    int y = 0, m = 0, d = 0;
};

// The digits of a date, unchecked against the calendar; false when they are not there.
bool dateParts(std::string_view t, DateParts& p)
{
    p.y = digits(t, 0, 4), p.m = digits(t, 5, 2), p.d = digits(t, 8, 2);
    return p.y >= 0 && p.m >= 0 && p.d >= 0 && t[4] == '-' && t[7] == '-';
}

QDate dateOf(std::string_view t)
{
    DateParts p;
    return dateParts(t, p) ? QDate(p.y, p.m, p.d) : QDate();
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (H. Hinnant's days_from_civil).
qint64 daysSinceEpoch(int y, int m, int d)
{
    y -= m <= 2 ? 1 : 0;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Moment
{
    qint64 days = 0; // since 1970-01-01
    qint64 ms = 0; // since midnight
};

// A date with an optional time, with the checks of QDate and QTime; false when it is none.
bool momentOf(std::string_view t, Moment& out)
{
    DateParts d;
    if (!dateParts(t, d) || !QDate::isValid(d.y, d.m, d.d))
        return false;
    TimeParts c;
    if (t.size() != 10) {
        if (t.size() < 19 || (t[10] != ' ' && t[10] != 'T') || !timeParts(t, 11, c))
            return false;
        if (!QTime::isValid(c.h, c.m, c.s, c.ms))
            return false;
    }
    out.days = daysSinceEpoch(d.y, d.m, d.d);
    out.ms = ((c.h * 60 + c.m) * 60 + c.s) * qint64(1000) + c.ms;
    return true;
}

// Every date-time the database holds is read through here: the instant is worked out from the digits
// and handed to QDateTime whole, which is several times cheaper than building it from a QDate and a
// QTime.
QDateTime dateTimeOf(std::string_view t)
{
    Moment m;
    if (!momentOf(t, m))
        return {};
    return QDateTime::fromMSecsSinceEpoch(m.days * automation::kMsPerDay + m.ms, Qt::UTC);
}

} // namespace

QDateTime wallClock(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }

QDateTime currentWallClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    return wallClock(now.date(), now.time());
}

int writeDate(char* out, const QDate& d)
{
    char* p = out;
    put(p, d.year(), 4);
    *p++ = '-';
    put(p, d.month(), 2);
    *p++ = '-';
    put(p, d.day(), 2);
    return int(p - out);
}

int writeTime(char* out, const QTime& t)
{
    char* p = out;
    put(p, t.hour(), 2);
    *p++ = ':';
    put(p, t.minute(), 2);
    *p++ = ':';
    put(p, t.second(), 2);
    *p++ = '.';
    put(p, t.msec(), 3);
    return int(p - out);
}

int writeDateTime(char* out, const QDateTime& v)
{
    const int date = writeDate(out, v.date());
    out[date] = ' ';
    return date + 1 + writeTime(out + date + 1, v.time());
}

QString formatDate(const QDate& d)
{
    char buf[kDateTimeTextSize];
    return QString::fromLatin1(buf, writeDate(buf, d));
}

QString formatTime(const QTime& t)
{
    char buf[kDateTimeTextSize];
    return QString::fromLatin1(buf, writeTime(buf, t));
}

QString formatDateTime(const QDateTime& v)
{
    char buf[kDateTimeTextSize];
    return QString::fromLatin1(buf, writeDateTime(buf, v));
}

QDate parseDate(const QString& t)
{
    const QByteArray b = t.toLatin1();
    return dateOf({b.constData(), size_t(b.size())});
}

QTime parseTime(const QString& t)
{
    const QByteArray b = t.toLatin1();
    return timeAt({b.constData(), size_t(b.size())}, 0);
}

QDateTime parseDateTime(const QString& t)
{
    const QByteArray b = t.toLatin1();
    return dateTimeOf({b.constData(), size_t(b.size())});
}

QDate parseDateBytes(std::string_view text) { return dateOf(text); }

QTime parseTimeBytes(std::string_view text) { return timeAt(text, 0); }

QDateTime parseDateTimeBytes(std::string_view text) { return dateTimeOf(text); }

double automationDateOfBytes(std::string_view text, ValueKind kind)
{
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    Moment m;
    switch (kind) {
    case ValueKind::Date: {
        DateParts d;
        if (!dateParts(text, d) || !QDate::isValid(d.y, d.m, d.d))
            return kNone;
        m.days = daysSinceEpoch(d.y, d.m, d.d);
        break;
    }
    case ValueKind::Time: {
        TimeParts c;
        if (!timeParts(text, 0, c) || !QTime::isValid(c.h, c.m, c.s, c.ms))
            return kNone;
        m.days = -automation::kEpochDaysBefore1970; // on the automation epoch's day, as a time goes
        m.ms = ((c.h * 60 + c.m) * 60 + c.s) * qint64(1000) + c.ms;
        break;
    }
    case ValueKind::DateTime:
        if (!momentOf(text, m))
            return kNone;
        break;
    default: return kNone;
    }
    // As toAutomationDate works it out from the date and the time of day.
    const double days = double(m.days + automation::kEpochDaysBefore1970);
    const double fraction = double(m.ms) / double(automation::kMsPerDay);
    return days < 0 ? days - fraction : days + fraction;
}

} // namespace tk::values
