/*
 * A masked line edit for dates, times or both. The display format is split into parts, and each
 * part has a fixed width. The parts give the input mask, and read() walks the typed text with
 * those widths. typed() turns each keystroke that reads as a whole value into the value without
 * redrawing the text. commit(), run when focus leaves or Enter is pressed, redraws an accepted
 * value or restores the value from before the typing and emits refused. Every change passes
 * through assign, which emits valueChanged only when the value really differs. A calendar popup
 * sets the date.
 */
#include "platform/datasetwidgets/datetimebox.h"

#include "platform/values/valuetext.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QVBoxLayout>

namespace tk::dataset {

using tk::values::FormatPart;

namespace {

// Every AM/PM field is given the width of the longer of the locale's two texts.
int amPmWidth()
{
    const QLocale locale;
    return int(std::max(locale.amText().size(), locale.pmText().size()));
}

// The characters a field takes in the text; formats here write every number in full.
int fieldWidth(const FormatPart& part)
{
    switch (part.kind) {
    case FormatPart::Literal: return int(part.text.size());
    case FormatPart::Year: return 4;
    case FormatPart::Millisecond: return 3;
    case FormatPart::AmPm: return amPmWidth();
    // Name parts take no width and add nothing to the mask, so the text has no place for them.
    case FormatPart::Name: return 0;
    default: return 2;
    }
}

QString maskOf(const QList<FormatPart>& parts)
{
    // The characters that mean something in a QLineEdit input mask. A literal containing one is
    // escaped, so it appears as typed.
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!\\;[]{}");
    QString mask;
    for (const FormatPart& part : parts) {
        switch (part.kind) {
        case FormatPart::Literal:
            for (QChar c : part.text)
                mask += special.contains(c) ? QString(u'\\') + c : QString(c);
            break;
        case FormatPart::AmPm:
            // An AM/PM field takes any printable characters. The text is forced to upper or lower
            // case to match the format's letter, and '!' ends that case conversion after the
            // field.
            mask += (part.text.front().isUpper() ? u'>' : u'<') + QString(amPmWidth(), u'x') + u'!';
            break;
        case FormatPart::Name: break;
        // Each number place is a required digit.
        default: mask += QString(fieldWidth(part), u'9');
        }
    }
    return mask;
}

// A number field as typed: its digits, blanks left out; -1 when it holds none.
int number(const QString& field, int* digits)
{
    // An example: "5 " gives "5", 1 digit and the number 5. "  " gives an empty string, 0 digits
    // and -1.
    QString kept = field;
    kept.remove(u' ');
    *digits = int(kept.size());
    bool ok = false;
    const int n = kept.toInt(&ok);
    return ok ? n : -1;
}

} // namespace

DateTimeBox::DateTimeBox(Kind kind, QWidget* parent)
    : QLineEdit(parent)
    , m_kind(kind)
{
    // A time box gets no calendar button.
    if (m_kind != Kind::Time) {
        QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
        drop->setObjectName(QStringLiteral("calendarButton"));
        connect(drop, &QAction::triggered, this, &DateTimeBox::showCalendar);
    }
    connect(this, &QLineEdit::textEdited, this, &DateTimeBox::typed);
    useFormat();
}

QString DateTimeBox::format() const
{
    switch (m_kind) {
    case Kind::Date: return tk::values::shortDateFormat();
    case Kind::Time: return m_timeFormat.isEmpty() ? tk::values::shortTimeFormat() : m_timeFormat;
    case Kind::DateTime: return tk::values::shortDateTimeFormat();
    }
    return {};
}

void DateTimeBox::setTimeFormat(const QString& format)
{
    m_timeFormat = format;
    useFormat();
}

void DateTimeBox::useFormat()
{
    // The mask and the displayed text are rebuilt for the new format. The width hint depends on
    // the format, so the layout is told as well.
    m_parts = tk::values::formatParts(tk::values::fullNumberFormat(format()));
    setInputMask(maskOf(m_parts));
    assign(m_value, true);
    updateGeometry();
}

QDateTime DateTimeBox::dateTime() const
{
    // A date box has no time, so its date is taken at midnight.
    return tk::values::wallClock(m_value.date, m_value.time.isValid() ? m_value.time : QTime(0, 0));
}

void DateTimeBox::setDate(const QDate& date)
{
    // A date-and-time box keeps its time, or takes midnight when it was empty. An invalid date
    // empties the box.
    const QTime time = m_kind == Kind::DateTime ? (m_value.null ? QTime(0, 0) : m_value.time) : QTime();
    assign({!date.isValid(), date, date.isValid() ? time : QTime()}, true);
}

void DateTimeBox::setTime(const QTime& time)
{
    if (m_kind == Kind::Date)
        return;
    const QDate date = m_kind == Kind::DateTime ? m_value.date : QDate();
    // A date-and-time box with no date cannot hold only a time, so it becomes NULL.
    const bool null = !time.isValid() || (m_kind == Kind::DateTime && !date.isValid());
    assign(null ? Value{} : Value{false, date, time}, true);
}

void DateTimeBox::setDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return setNull();
    switch (m_kind) {
    case Kind::Date: return setDate(dateTime.date());
    case Kind::Time: return setTime(dateTime.time());
    case Kind::DateTime: return assign({false, dateTime.date(), dateTime.time()}, true);
    }
}

void DateTimeBox::setNull() { assign({}, true); }

void DateTimeBox::assign(const Value& value, bool redisplay)
{
    // Redisplaying an unchanged value emits nothing, so reloads do not echo back as edits.
    const bool changed = !(value == m_value);
    m_value = value;
    if (redisplay) {
        // Showing a value ends any typing, so the next keystroke records a fresh m_before.
        m_typing = false;
        setText(textOf(m_value));
    }
    if (changed)
        emit valueChanged();
}

QString DateTimeBox::textOf(const Value& value) const
{
    const QString f = tk::values::fullNumberFormat(format());
    return value.null          ? QString()
        : m_kind == Kind::Date ? QLocale().toString(value.date, f)
        : m_kind == Kind::Time ? QLocale().toString(value.time, f)
                               : QLocale().toString(QDateTime(value.date, value.time, Qt::UTC), f);
}

DateTimeBox::Value DateTimeBox::typedValue(const Reading& reading) const
{
    // What was shown typed again keeps what the format does not show (23:59:59 keeps its .999).
    if (reading.empty)
        return {};
    // An example: m_before is 23:59:59.999 with format HH:mm:ss. Typing 23:59:59 reads as
    // 23:59:59.000, but the text is the same, so .999 is kept.
    return !m_before.null && textOf(reading.value) == textOf(m_before) ? m_before : reading.value;
}

DateTimeBox::Reading DateTimeBox::read() const
{
    // The masked display text has blanks at unfilled places, so every field stays at its fixed
    // position.
    const QString text = displayText();
    int day = -1, month = -1, year = 0, hour = -1, minute = -1, second = 0, ms = 0;
    int pm = -1; // -1 no AM/PM field, 0 AM, 1 PM
    bool twelveHours = false;
    bool empty = true, whole = true;
    int at = 0;
    for (const FormatPart& part : m_parts) {
        const int w = fieldWidth(part);
        const QString field = text.mid(at, w);
        at += w;
        if (part.kind == FormatPart::Literal || part.kind == FormatPart::Name)
            continue;
        if (field.trimmed().isEmpty()) {
            // Seconds and milliseconds left blank are none; any other field left blank is missing.
            whole = whole && (part.kind == FormatPart::Second || part.kind == FormatPart::Millisecond);
            continue;
        }
        empty = false;
        if (part.kind == FormatPart::AmPm) {
            const QLocale locale;
            const QString t = field.trimmed();
            // A value of 2 marks text that is neither the AM nor the PM text. It is refused below.
            pm = t.compare(locale.pmText(), Qt::CaseInsensitive) == 0  ? 1
                : t.compare(locale.amText(), Qt::CaseInsensitive) == 0 ? 0
                                                                       : 2;
            continue;
        }
        int digits = 0;
        const int n = number(field, &digits);
        switch (part.kind) {
        case FormatPart::Day: day = n; break;
        case FormatPart::Month: month = n; break;
        case FormatPart::Year:
            // Two digits read from 1950 on: 50 to 99 as 1950 to 1999, 00 to 49 as 2000 to 2049.
            // 0 is no year (Qt takes negative years as years before Christ).
            year = n < 0 ? 0 : digits == 4 ? n : digits == 2 ? (n < 50 ? 2000 + n : 1900 + n) : 0;
            break;
        case FormatPart::Hour:
            hour = n;
            twelveHours = part.text.front() == u'h';
            break;
        case FormatPart::Minute: minute = n; break;
        case FormatPart::Second: second = n; break;
        // The digits are read as a fraction: "5" gives 500 ms, "05" gives 50 and "005" gives 5.
        case FormatPart::Millisecond: ms = n < 0 ? -1 : n * (digits == 1 ? 100 : digits == 2 ? 10 : 1); break;
        default: break;
        }
    }
    Reading r;
    r.empty = empty;
    if (empty || !whole)
        return r;
    if (pm >= 0) {
        if (pm > 1 || !twelveHours || hour < 1 || hour > 12)
            return r;
        // An example: 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        hour = hour % 12 + 12 * pm;
    }
    // Year 0, or a field still at -1, makes the date or time invalid. So half-typed text and
    // impossible days are refused.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    // The parts a kind does not hold are not checked.
    const bool wantsDate = m_kind != Kind::Time, wantsTime = m_kind != Kind::Date;
    if ((wantsDate && !date.isValid()) || (wantsTime && !time.isValid()))
        return r;
    r.valid = true;
    r.value = {false, wantsDate ? date : QDate(), wantsTime ? time : QTime()};
    return r;
}

void DateTimeBox::typed()
{
    // The first keystroke after a redisplay records the value to restore if the text is refused.
    if (!m_typing) {
        m_typing = true;
        m_before = m_value;
    }
    const Reading r = read();
    // Text is never redrawn while typing, so the caret stays put. An empty box counts only when
    // empties are allowed.
    if (r.empty ? m_emptyAllowed : r.valid)
        assign(typedValue(r), false);
}

void DateTimeBox::commit()
{
    // Nothing has been typed since the value was last shown, so there is nothing to accept or
    // refuse.
    if (!m_typing)
        return;
    m_typing = false;
    const Reading r = read();
    if (r.empty ? m_emptyAllowed : r.valid) {
        // Shown again in full: a two-digit year with its century.
        assign(typedValue(r), true);
        return;
    }
    // As typed, without the places left blank.
    const QString shown = r.empty ? QString() : text().trimmed();
    // The value from before the typing is restored and drawn again.
    assign(m_before, true);
    emit refused(m_kind == Kind::Date       ? QStringLiteral("'%1' is not a valid date").arg(shown)
                     : m_kind == Kind::Time ? QStringLiteral("'%1' is not a valid time").arg(shown)
                                            : QStringLiteral("'%1' is not a valid date and time").arg(shown));
}

void DateTimeBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Unless a click put the cursor somewhere, the whole value is selected and typing replaces it:
    // a masked box would otherwise leave the cursor after its last place, where typing does nothing.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
        selectAll();
}

void DateTimeBox::focusOutEvent(QFocusEvent* event)
{
    // The calendar and the box's menu come back to it; leaving for anywhere else ends the typing.
    if (event->reason() != Qt::PopupFocusReason)
        commit();
    QLineEdit::focusOutEvent(event);
}

void DateTimeBox::keyPressEvent(QKeyEvent* event)
{
    // F4, or Alt with Up or Down, drops the calendar.
    const bool drop = event->key() == Qt::Key_F4
        || ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && event->modifiers() & Qt::AltModifier);
    if (drop && m_kind != Kind::Time) {
        showCalendar();
        return;
    }
    // The typing is committed first, and the line edit then still handles Enter as usual.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        commit();
    QLineEdit::keyPressEvent(event);
}

void DateTimeBox::showCalendar()
{
    // A read-only box does not drop its calendar.
    if (m_kind == Kind::Time || isReadOnly())
        return;
    // The popup is created on first use and reused after that. It is a child of the box, so it is
    // deleted with the box.
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setFrameShape(QFrame::Box);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_calendar);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateTimeBox::picked);
        connect(m_calendar, &QCalendarWidget::activated, this, &DateTimeBox::picked);
    }
    // An empty box opens at today: the calendar's earliest page is of no use to anyone.
    const QDate shown = m_value.null || !m_value.date.isValid() ? QDate::currentDate() : m_value.date;
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(rect().bottomLeft()));
    m_popup->show();
    // The focus reason is PopupFocusReason, so focusOutEvent does not commit half-typed text.
    m_calendar->setFocus(Qt::PopupFocusReason);
}

QCalendarWidget* DateTimeBox::calendar() const { return m_popup && m_popup->isVisible() ? m_calendar : nullptr; }

void DateTimeBox::picked(const QDate& date)
{
    m_popup->close();
    // A picked date keeps the box's time, or takes midnight when the box was empty. A date-only
    // box stores no time.
    const QTime time = m_kind == Kind::DateTime ? (m_value.null ? QTime(0, 0) : m_value.time) : QTime();
    assign({false, date, time}, true);
}

int DateTimeBox::widestText() const
{
    const QString f = tk::values::fullNumberFormat(format());
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    // Both a morning and an evening value are measured, so a 12-hour format allows for both its AM
    // and PM text.
    for (const QTime& t : {QTime(8, 58, 58, 888), QTime(20, 58, 58, 888)})
        widest = std::max(widest,
                          metrics.horizontalAdvance(QLocale().toString(QDateTime(QDate(2088, 8, 28), t, Qt::UTC), f)));
    return widest;
}

QSize DateTimeBox::sizeHint() const
{
    // A line edit is as wide as 17 x; this one as wide as its text, and a blank for the cursor.
    QSize hint = QLineEdit::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    // An example: an 80-pixel hint with x at 7 pixels, text at 90 and a blank at 3 gives 80 + 90 +
    // 3 − 119 = 54.
    hint.rwidth() += widestText() + metrics.horizontalAdvance(u' ') - metrics.horizontalAdvance(u'x') * 17;
    return hint;
}

// The minimum width is the full hint, so the text is never clipped. Only the height may shrink.
QSize DateTimeBox::minimumSizeHint() const { return {sizeHint().width(), QLineEdit::minimumSizeHint().height()}; }

} // namespace tk::dataset
