#include "client/reports/form_r_clientes.h"

#include "client/reports/dtm_relats.h"
#include "client/reports/dtm_reports.h"

#include "platform/ui/guard.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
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
    auto* tabs = new QTabWidget(this);
    tabs->addTab(page, QStringLiteral("Report Options"));

    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    print->setObjectName(QStringLiteral("TeButton1"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("TeButton2"));
    connect(print, &QPushButton::clicked, this, tk::ui::guarded(this, &TForm_r_clientes::PrintAllClients));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    resize(318, 216);
}

void TForm_r_clientes::PrintAllClients()
{
    Tdtm_relats::Reselect(m_reports.cds_clientes(), [this] { m_reports.Selecionar_Todos_Clientes(); });
    m_reports.ShowClientReport(this);
}

} // namespace tk::client
