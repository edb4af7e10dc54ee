#pragma once

#include <QDateTime>
#include <functional>

class QGridLayout;
class QWidget;

namespace tk::dataset {
class DateTimeBox;
}

namespace tk::client {

// The object names of the four editors of one period on its form.
struct PeriodNames
{
    const char* startDate = "wwDBDateTimePicker1";
    const char* endDate = "wwDBDateTimePicker2";
    const char* startTime = "cxTimeEdit1";
    const char* endTime = "cxTimeEdit2";
};

// The start and end of a period: a date box with its calendar and a time box each, under their
// captions ("Start date:", "Start Time:", "End date:", "End Time:" as the form spells them). The date
// boxes show the programs' one date form; the time boxes show hours, minutes and seconds, or whatever
// timeFormat says, and keep milliseconds either way (also when what they show is typed again).
class PeriodEditors
{
public:
    PeriodEditors(QWidget* page, const QString& startDateCaption, const QString& endDateCaption,
                  const PeriodNames& names = {}, const QString& timeFormat = QStringLiteral("HH:mm:ss"));

    enum class Arrangement {
        SideBySide, // the four captions on `row`, the four editors on the row below
        StartAboveEnd // the start's two captions and editors on `row` and the next, the end's on the two below
    };
    void addTo(QGridLayout& grid, int row, Arrangement arrangement = Arrangement::SideBySide) const;
    // Runs whenever any of the four values changes.
    void onChange(const std::function<void()>& changed);
    // Today from 00:00 to its last millisecond, so the whole last second belongs to the day.
    void setWholeDay(const QDate& day);
    QDateTime start() const;
    QDateTime end() const;

private:
    QWidget* m_page;
    QString m_startCaption, m_endCaption;
    tk::dataset::DateTimeBox* m_startDate;
    tk::dataset::DateTimeBox* m_endDate;
    tk::dataset::DateTimeBox* m_startTime;
    tk::dataset::DateTimeBox* m_endTime;
};

} // namespace tk::client
