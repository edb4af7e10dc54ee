#include "client/reports/periodeditors.h"

#include "platform/ui/guard.h"
#include "platform/values/valuetext.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QTimeEdit>

namespace tk::client {

namespace {

QDateEdit* datePicker(const char* name, QWidget* page)
{
    auto* date = new QDateEdit(page);
    date->setObjectName(QString::fromLatin1(name));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    return date;
}

QTimeEdit* timeBox(const char* name, const QString& format, QWidget* page)
{
    auto* time = new QTimeEdit(page);
    time->setObjectName(QString::fromLatin1(name));
    time->setDisplayFormat(format);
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
}

void PeriodEditors::addTo(QGridLayout& grid, int row) const
{
    const QString captions[] = {m_startCaption, QStringLiteral("Start Time:"), m_endCaption,
                                QStringLiteral("End Time:")};
    QWidget* const edits[] = {m_startDate, m_startTime, m_endDate, m_endTime};
    for (int i = 0; i < 4; ++i) {
        auto* caption = new QLabel(captions[i], m_page);
        caption->setBuddy(edits[i]);
        grid.addWidget(caption, row, i);
        grid.addWidget(edits[i], row + 1, i);
    }
}

void PeriodEditors::onChange(const std::function<void()>& changed)
{
    for (QDateEdit* date : {m_startDate, m_endDate})
        QObject::connect(date, &QDateEdit::dateChanged, m_page, tk::ui::guarded(changed));
    for (QTimeEdit* time : {m_startTime, m_endTime})
        QObject::connect(time, &QTimeEdit::timeChanged, m_page, tk::ui::guarded(changed));
}

void PeriodEditors::setWholeDay(const QDate& day)
{
    m_startDate->setDate(day);
    m_startTime->setTime(QTime(0, 0));
    m_endTime->setTime(QTime(23, 59, 59, 999));
    m_endDate->setDate(day);
}

QDateTime PeriodEditors::start() const { return tk::db::wallClock(m_startDate->date(), m_startTime->time()); }
QDateTime PeriodEditors::end() const { return tk::db::wallClock(m_endDate->date(), m_endTime->time()); }

} // namespace tk::client
