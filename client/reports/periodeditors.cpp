/*
 * Builds the four boxes of a period (start and end date, start and end time) on a page and lays
 * them out under captions in a grid. It reports changes and combines each date with its time into
 * the period's start and end. Every box refuses empty or incomplete input and shows the refusal as
 * a warning.
 */
#include "client/reports/periodeditors.h"

#include "platform/datasetwidgets/datetimebox.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/values/valuetext.h"

#include <QGridLayout>
#include <QLabel>

namespace tk::client {

using tk::dataset::DateTimeBox;

namespace {

// A period always has its four values: a box emptied or left half typed is refused and keeps its own.
DateTimeBox* periodBox(DateTimeBox::Kind kind, const char* name, QWidget* page)
{
    auto* box = new DateTimeBox(kind, page);
    box->setObjectName(QString::fromLatin1(name));
    box->setEmptyAllowed(false);
    // Using the page as context drops the connection when the page is destroyed.
    QObject::connect(box, &DateTimeBox::refused, page, tk::ui::guarded([](const QString& message) {
                         tk::ui::showMessage(message, tk::ui::MessageType::Warning);
                     }));
    return box;
}

DateTimeBox* datePicker(const char* name, QWidget* page) { return periodBox(DateTimeBox::Kind::Date, name, page); }

DateTimeBox* timeBox(const char* name, const QString& format, QWidget* page)
{
    DateTimeBox* time = periodBox(DateTimeBox::Kind::Time, name, page);
    time->setTimeFormat(format);
    // Time boxes start at midnight until a period is set.
    time->setTime(QTime(0, 0));
    return time;
}

} // namespace

PeriodEditors::PeriodEditors(QWidget* page, const QString& startDateCaption, const QString& endDateCaption,
                             const PeriodNames& names, const QString& timeFormat)
    : m_page(page)
    , m_startCaption(startDateCaption)
    , m_endCaption(endDateCaption)
    , m_startDate(datePicker(names.startDate, page))
    , m_endDate(datePicker(names.endDate, page))
    , m_startTime(timeBox(names.startTime, timeFormat, page))
    , m_endTime(timeBox(names.endTime, timeFormat, page))
{
    // Tab goes as the eye does: each date, then its time.
    QWidget::setTabOrder(m_startDate, m_startTime);
    QWidget::setTabOrder(m_startTime, m_endDate);
    QWidget::setTabOrder(m_endDate, m_endTime);
}

void PeriodEditors::addTo(QGridLayout& grid, int row, Arrangement arrangement) const
{
    const QString captions[] = {m_startCaption, QStringLiteral("Start Time:"), m_endCaption,
                                QStringLiteral("End Time:")};
    QWidget* const edits[] = {m_startDate, m_startTime, m_endDate, m_endTime};
    const bool stacked = arrangement == Arrangement::StartAboveEnd;
    for (int i = 0; i < 4; ++i) {
        auto* caption = new QLabel(captions[i], m_page);
        // The buddy lets the caption's mnemonic, if it has one, focus its editor.
        caption->setBuddy(edits[i]);
        // Worked positions: SideBySide at row 3 puts caption i at (3, i) and its editor at (4, i).
        // StartAboveEnd at row 0 puts the start pair at columns 0 and 1 of rows 0 and 1, and the
        // end pair at rows 2 and 3.
        const int at = stacked ? row + 2 * (i / 2) : row;
        const int column = stacked ? i % 2 : i;
        grid.addWidget(caption, at, column);
        grid.addWidget(edits[i], at + 1, column);
    }
}

void PeriodEditors::onChange(const std::function<void()>& changed)
{
    // Each call adds another connection to all four boxes, so calling it twice runs the handler
    // twice per change.
    for (DateTimeBox* box : {m_startDate, m_endDate, m_startTime, m_endTime})
        QObject::connect(box, &DateTimeBox::valueChanged, m_page, tk::ui::guarded(changed));
}

void PeriodEditors::setWholeDay(const QDate& day)
{
    m_startDate->setDate(day);
    m_startTime->setTime(QTime(0, 0));
    m_endTime->setTime(QTime(23, 59, 59, 999));
    m_endDate->setDate(day);
}

// wallClock joins the date and the time box's value into one QDateTime.
QDateTime PeriodEditors::start() const { return tk::values::wallClock(m_startDate->date(), m_startTime->time()); }
QDateTime PeriodEditors::end() const { return tk::values::wallClock(m_endDate->date(), m_endTime->time()); }

} // namespace tk::client
