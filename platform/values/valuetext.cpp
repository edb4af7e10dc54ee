#include "platform/values/valuetext.h"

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

QTime timeAt(std::string_view t, size_t pos)
{
    const int h = digits(t, pos, 2), m = digits(t, pos + 3, 2), s = digits(t, pos + 6, 2);
    if (h < 0 || m < 0 || s < 0 || t[pos + 2] != ':' || t[pos + 5] != ':')
        return {};
    int ms = 0;
    if (t.size() > pos + 8 && t[pos + 8] == '.') {
        ms = digits(t, pos + 9, 3);
        if (ms < 0)
            return {};
    }
    return QTime(h, m, s, ms);
}

QDate dateOf(std::string_view t)
{
    const int y = digits(t, 0, 4), m = digits(t, 5, 2), d = digits(t, 8, 2);
    if (y < 0 || m < 0 || d < 0 || t[4] != '-' || t[7] != '-')
        return {};
    return QDate(y, m, d);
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

// Every date-time the database holds is read through here: the instant is worked out from the digits
// and handed to QDateTime whole, which is several times cheaper than building it from a QDate and a
// QTime. The values and their checks are those of QDate and QTime.
QDateTime dateTimeOf(std::string_view t)
{
    const int y = digits(t, 0, 4), mo = digits(t, 5, 2), d = digits(t, 8, 2);
    if (y < 0 || mo < 0 || d < 0 || t[4] != '-' || t[7] != '-' || !QDate::isValid(y, mo, d))
        return {};
    int h = 0, mi = 0, s = 0, ms = 0;
    if (t.size() != 10) {
        if (t.size() < 19 || (t[10] != ' ' && t[10] != 'T'))
            return {};
        h = digits(t, 11, 2), mi = digits(t, 14, 2), s = digits(t, 17, 2);
        if (h < 0 || mi < 0 || s < 0 || t[13] != ':' || t[16] != ':')
            return {};
        if (t.size() > 19 && t[19] == '.' && (ms = digits(t, 20, 3)) < 0)
            return {};
        if (!QTime::isValid(h, mi, s, ms))
            return {};
    }
    const qint64 msecs = daysSinceEpoch(y, mo, d) * 86400000 + ((h * 60 + mi) * 60 + s) * qint64(1000) + ms;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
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

} // namespace tk::values
