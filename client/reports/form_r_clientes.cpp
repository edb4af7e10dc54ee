/*
 * Dialog with a single "All Clients" option. frameReportDialog supplies the surrounding buttons
 * and runs PrintAllClients on each print request, which reselects every client into the reports
 * module's client dataset and then shows the client report.
 */
#include "client/reports/form_r_clientes.h"

#include "client/reports/dtm_relats.h"
#include "client/reports/dtm_reports.h"
#include "client/reports/reportdialog.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace tk::client {

TForm_r_clientes::TForm_r_clientes(Tdtm_reports& reports, QWidget* parent)
    : QDialog(parent)
    , m_reports(reports)
{
    setObjectName(QStringLiteral("Form_r_clientes"));
    setWindowTitle(QStringLiteral("Report - Clients"));
    auto* page = new QWidget;
    // The only option there is; printing does not read it.
    auto* all = new QRadioButton(QStringLiteral("All Clients"), page);
    all->setChecked(true);
    auto* options = new QVBoxLayout(page);
    options->addWidget(all);
    options->addStretch();
    frameReportDialog(
        *this, page, QStringLiteral("Report Options"), QStringLiteral("&Cancel"), [this] { PrintAllClients(); },
        QSize(318, 216));
}

void TForm_r_clientes::PrintAllClients()
{
    // Reselect runs the selection against cds_clientes, so each print reads the rows afresh before
    // the report is shown.
    Tdtm_relats::Reselect(m_reports.cds_clientes(), [this] { m_reports.Selecionar_Todos_Clientes(); });
    m_reports.ShowClientReport(this);
}

} // namespace tk::client
