/*
 * Report dialog for stock movements over one period. PrintMovements reselects the movement rows
 * between the period's start and end and shows the movement report. The first show fills the
 * period with the current day from the injected clock.
 */
#include "client/reports/form_r_suply.h"

#include "client/reports/dtm_relats.h"
#include "client/reports/periodeditors.h"
#include "client/reports/reportdialog.h"

#include <QGridLayout>

namespace tk::client {

TForm_r_suply::TForm_r_suply(Tdtm_relats& relats, Clock clock, QWidget* parent)
    : QDialog(parent)
    , m_relats(relats)
    , m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("Form_r_suply"));
    setWindowTitle(QStringLiteral("Report"));
    auto* page = new QWidget;
    m_period = std::make_unique<PeriodEditors>(page, QStringLiteral("Start Date:"), QStringLiteral("End Date:"));
    auto* grid = new QGridLayout(page);
    // StartAboveEnd from row 0 fills rows 0 to 3 (start captions, start editors, end captions, end
    // editors), so stretching row 4 keeps them at the top.
    m_period->addTo(*grid, 0, PeriodEditors::Arrangement::StartAboveEnd);
    grid->setRowStretch(4, 1);
    frameReportDialog(
        *this, page, QStringLiteral("Printing"), QStringLiteral("&Close"), [this] { PrintMovements(); },
        QSize(272, 183));
}

TForm_r_suply::~TForm_r_suply() = default;

void TForm_r_suply::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        m_period->setWholeDay(m_clock().date());
    }
}

void TForm_r_suply::PrintMovements()
{
    const QDateTime start = m_period->start();
    const QDateTime end = m_period->end();
    Tdtm_relats::Reselect(m_relats.cds_r_histpart(), [&] { m_relats.Impimir_mov_entre_Datas(start, end); });
    m_relats.ShowMovementReport(this);
}

} // namespace tk::client
