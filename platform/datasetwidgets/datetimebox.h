#pragma once

#include "platform/values/displayformat.h"

#include <QDateTime>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

namespace tk::dataset {

// A box for a date, a time or both, typed digit by digit: its display format (the programs' own,
// displayformat.h) is its input mask, so the separators stand ready and an empty box takes
// "05032024" as 05/03/2024. Typed text becomes the value as soon as it reads as a whole one; left (or
// Enter pressed) with text that does not (half typed, 29 February of a common year), the box says so
// and shows its value from before the typing again. A two-digit year reads as 1950 to 2049. Tab
// leaves the box at once. A date box drops a calendar (its button, F4 or Alt+Down) open at its date,
// or at today when it is empty.
class DateTimeBox : public QLineEdit
{
    Q_OBJECT
public:
    enum class Kind { Date, Time, DateTime };
    explicit DateTimeBox(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // A time box's own format ("HH:mm:ss.zzz"); a value keeps what its format does not show, also
    // when the user types again what the box shows.
    void setTimeFormat(const QString& format);
    // Off for a box that must hold a value: emptying it is refused like a half-typed date.
    void setEmptyAllowed(bool allowed) { m_emptyAllowed = allowed; }

    bool isNull() const { return m_value.null; }
    QDate date() const { return m_value.date; }
    QTime time() const { return m_value.time; }
    QDateTime dateTime() const; // wall clock; midnight when the box has no time
    void setDate(const QDate& date); // keeps the time of a date-and-time box
    void setTime(const QTime& time); // keeps the date of a date-and-time box
    void setDateTime(const QDateTime& dateTime);
    void setNull();

    // Drops the calendar under a date box.
    void showCalendar();
    // The calendar while it is down, else null.
    QCalendarWidget* calendar() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Any change of the value: set, typed or picked.
    void valueChanged();
    // Text left that is no value; the box shows its value from before the typing.
    void refused(const QString& message);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Value
    {
        bool null = true;
        QDate date;
        QTime time;
        bool operator==(const Value&) const = default;
    };
    struct Reading
    {
        bool empty = true;
        bool valid = false;
        Value value;
    };

    QString format() const;
    void useFormat();
    Reading read() const;
    void typed();
    void commit();
    void assign(const Value& value, bool redisplay);
    QString textOf(const Value& value) const;
    Value typedValue(const Reading& reading) const;
    void picked(const QDate& date);
    // The widest text the format gives, for the box's width.
    int widestText() const;

    Kind m_kind;
    QString m_timeFormat;
    QList<tk::values::FormatPart> m_parts;
    bool m_emptyAllowed = true;
    Value m_value;
    bool m_typing = false; // typed since the value was last shown
    Value m_before; // the value when the typing began
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
};

} // namespace tk::dataset
