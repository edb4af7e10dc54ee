/*
 * Rewrites the locale's short date and time formats so that every number is written at full width.
 * formatParts splits a format into field pieces and literal runs. fullNumbers writes those pieces
 * back with each number at full width and drops names and zones. shortDateFormat uses a fixed
 * day/month/year format whenever the locale's date contains a name. The text helpers format a
 * valid value with these formats and give empty text for an invalid one.
 */
#include "platform/values/displayformat.h"

#include <QLocale>

namespace tk::values {

namespace {

// The caller counts the run of one letter. For d and M, one or two letters mean a number, while
// three or more mean a name (ddd, MMMM). Any letter or sign not listed here, including letters
// that no field uses, comes back as Literal.
FormatPart::Kind fieldKind(QChar letter, int count)
{
    switch (letter.unicode()) {
    case 'd': return count <= 2 ? FormatPart::Day : FormatPart::Name;
    case 'M': return count <= 2 ? FormatPart::Month : FormatPart::Name;
    case 'y': return FormatPart::Year;
    case 'H':
    case 'h': return FormatPart::Hour;
    case 'm': return FormatPart::Minute;
    case 's': return FormatPart::Second;
    case 'z': return FormatPart::Millisecond;
    case 't': return FormatPart::Name; // a time zone
    default: return FormatPart::Literal;
    }
}

// Joins a literal onto a literal just before it, so text split by quotes ends up as one piece: "d
// 'de' M" gives Day, " de ", Month.
void addLiteral(QList<FormatPart>& parts, const QString& text)
{
    if (!parts.isEmpty() && parts.back().kind == FormatPart::Literal)
        parts.back().text += text;
    else
        parts.append({FormatPart::Literal, text});
}

// Every number in full, names and zones left out; a literal that holds letters is quoted.
QString fullNumbers(const QList<FormatPart>& parts)
{
    QString format;
    for (const FormatPart& p : parts) {
        switch (p.kind) {
        case FormatPart::Day: format += QStringLiteral("dd"); break;
        case FormatPart::Month: format += QStringLiteral("MM"); break;
        case FormatPart::Year: format += QStringLiteral("yyyy"); break;
        // The hour keeps its own letter, so a 24-hour H becomes HH and a 12-hour h becomes hh.
        case FormatPart::Hour: format += QString(2, p.text.front()); break;
        case FormatPart::Minute: format += QStringLiteral("mm"); break;
        case FormatPart::Second: format += QStringLiteral("ss"); break;
        case FormatPart::Millisecond: format += QStringLiteral("zzz"); break;
        // The case of the first letter picks the form: "AP" or "A" gives AP, and "ap" or "a" gives
        // ap.
        case FormatPart::AmPm: format += p.text.front().isUpper() ? QStringLiteral("AP") : QStringLiteral("ap"); break;
        case FormatPart::Name: break;
        case FormatPart::Literal: {
            bool letters = false;
            for (QChar c : p.text)
                letters = letters || c.isLetter();
            // A literal that contains letters is quoted, with each quote inside it doubled, so
            // that it cannot be read back as fields.
            format += letters ? u'\'' + QString(p.text).replace(u'\'', QStringLiteral("''")) + u'\'' : p.text;
            break;
        }
        }
    }
    // A dropped name or zone leaves its blanks behind, so the result is trimmed: "HH:mm:ss t" is
    // "HH:mm:ss " before this and "HH:mm:ss" after.
    return format.trimmed();
}

bool hasNames(const QList<FormatPart>& parts)
{
    for (const FormatPart& p : parts)
        if (p.kind == FormatPart::Name)
            return true;
    return false;
}

} // namespace

QList<FormatPart> formatParts(const QString& format)
{
    QList<FormatPart> parts;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            // Quoted text; '' inside it (or alone) is one quote.
            QString text;
            qsizetype j = i + 1;
            for (; j < format.size(); ++j) {
                if (format.at(j) != u'\'')
                    text += format.at(j);
                else if (j + 1 < format.size() && format.at(j + 1) == u'\'')
                    text += format.at(++j);
                else
                    break;
            }
            // Two quotes with nothing between them stand for one quote. An unclosed quote takes
            // the rest of the format as text, and i then moves past the end.
            addLiteral(parts, j == i + 1 ? QStringLiteral("'") : text);
            i = j + 1;
            continue;
        }
        if (c == u'A' || c == u'a') {
            // A or a followed by p or P, in either case, is one two-letter piece; a lone A or a is
            // a one-letter piece.
            const bool pair = i + 1 < format.size() && format.at(i + 1).toLower() == u'p';
            parts.append({FormatPart::AmPm, format.mid(i, pair ? 2 : 1)});
            i += pair ? 2 : 1;
            continue;
        }
        // "yy" is one Year piece of two letters, which fullNumbers writes as yyyy.
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        const FormatPart::Kind kind = fieldKind(c, int(run));
        if (kind == FormatPart::Literal)
            addLiteral(parts, format.mid(i, run));
        else
            parts.append({kind, format.mid(i, run)});
        i += run;
    }
    return parts;
}

QString shortDateFormat()
{
    const QList<FormatPart> parts = formatParts(QLocale().dateFormat(QLocale::ShortFormat));
    // A locale whose short date names the month (the C locale's "d MMM yyyy") gets numbers instead.
    return hasNames(parts) ? QStringLiteral("dd/MM/yyyy") : fullNumbers(parts);
}

QString fullNumberFormat(const QString& format) { return fullNumbers(formatParts(format)); }

QString shortTimeFormat() { return fullNumberFormat(QLocale().timeFormat(QLocale::ShortFormat)); }

QString shortDateTimeFormat() { return shortDateFormat() + u' ' + shortTimeFormat(); }

QString dateText(const QDate& date) { return date.isValid() ? QLocale().toString(date, shortDateFormat()) : QString(); }

QString timeText(const QTime& time) { return time.isValid() ? QLocale().toString(time, shortTimeFormat()) : QString(); }

QString dateTimeText(const QDateTime& dateTime)
{
    // Taken apart, so that a wall-clock value shows as it was stored, whatever the local zone.
    return dateTime.isValid() ? dateText(dateTime.date()) + u' ' + timeText(dateTime.time()) : QString();
}

} // namespace tk::values
