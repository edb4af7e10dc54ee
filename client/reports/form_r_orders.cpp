/*
 * Report dialog that prints work orders by one of four exclusive selections: all, a date period, a
 * status picked from a lookup, or a single number. Editing the period or the number checks its
 * radio button, and picking a status checks the status button, so editing a criterion also selects
 * it. PrintSelection reads the checked button, runs the matching selection on the report rows
 * through fetch, then shows the order report. The period is set to the current day from the
 * injected clock on the first show only.
 */
#include "client/reports/form_r_orders.h"

#include "client/datamodules/dtm_taskarions.h"
#include "client/forms/form_processing.h"
#include "client/reports/dtm_relats.h"
#include "client/reports/periodeditors.h"
#include "client/reports/reportdialog.h"

#include "platform/datasetwidgets/lookupcache.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/silentabort.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <climits>

namespace tk::client {

namespace {

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Adding each button to the shared group makes the four options mutually exclusive.
QRadioButton* option(const char* name, const QString& caption, QWidget* parent, QButtonGroup* group)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    group->addButton(button);
    return button;
}

template<typename Edit>
Edit* edit(const char* name, QWidget* parent)
{
    auto* e = new Edit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

TForm_r_orders::TForm_r_orders(Tdtm_relats& relats, TDtm_Taskarions& taskarions, Clock clock, QWidget* parent)
    : QDialog(parent)
    , m_relats(relats)
    , m_taskarions(taskarions)
    , m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("Form_r_orders"));
    setWindowTitle(QStringLiteral("Report"));
    frameReportDialog(
        *this, buildPage(), QStringLiteral("Printing"), QStringLiteral("&Close"), [this] { PrintSelection(); },
        QSize(399, 333));
}

TForm_r_orders::~TForm_r_orders() = default;

QWidget* TForm_r_orders::buildPage()
{
    auto* page = new QWidget;
    auto* group = new QButtonGroup(page);
    TeRadioButton1 = option("TeRadioButton1", QStringLiteral("All Taskarions"), page, group);
    TeRadioButton2 = option("TeRadioButton2", QStringLiteral("By date"), page, group);
    TeRadioButton3 = option("TeRadioButton3", QStringLiteral("By Status"), page, group);
    TeRadioButton4 = option("TeRadioButton4", QStringLiteral("By Number:"), page, group);
    TeRadioButton1->setChecked(true);

    m_period = std::make_unique<PeriodEditors>(page, QStringLiteral("Start date:"), QStringLiteral("End date:"));
    m_period->onChange([this] { SelectByDate(); });

    cxLookupComboBox1 = edit<QComboBox>("cxLookupComboBox1", page);
    tk::dataset::ClientDataSet& statuses = m_taskarions.cds_status();
    // The lookup reads cds_status, so it is opened first when closed.
    if (!statuses.isActive())
        statuses.open();
    // The combo lists each status name with its C_codstatus key as item data, which PrintSelection
    // passes to the status selection.
    tk::dataset::LookupCache names(&statuses, QStringLiteral("C_codstatus"), QStringLiteral("C_nome"));
    for (const auto& [key, name] : names.entries())
        cxLookupComboBox1->addItem(name.toString(), key);
    // Starts with no status. This runs before the change signal is connected, so building the page
    // does not check the status button.
    cxLookupComboBox1->setCurrentIndex(-1);
    connect(cxLookupComboBox1, &QComboBox::currentIndexChanged, this,
            tk::ui::guarded([this] { TeRadioButton3->setChecked(true); }));

    cxSpinEdit1 = edit<QSpinBox>("cxSpinEdit1", page);
    cxSpinEdit1->setRange(0, INT_MAX);
    cxSpinEdit1->setSpecialValueText(QStringLiteral(" ")); // starts empty; empty reads as 0
    connect(cxSpinEdit1, &QSpinBox::valueChanged, this, tk::ui::guarded([this] { SelectByNumber(); }));

    auto* grid = new QGridLayout(page);
    grid->addWidget(TeRadioButton1, 0, 0, 1, 4);
    grid->addWidget(separator(page), 1, 0, 1, 4);
    grid->addWidget(TeRadioButton2, 2, 0, 1, 4);
    // SideBySide at row 3 puts the period captions on row 3 and its editors on row 4, which is why
    // the next separator sits on row 5.
    m_period->addTo(*grid, 3);
    grid->addWidget(separator(page), 5, 0, 1, 4);
    grid->addWidget(TeRadioButton3, 6, 0, 1, 2);
    grid->addWidget(cxLookupComboBox1, 6, 2, 1, 2);
    grid->addWidget(separator(page), 7, 0, 1, 4);
    grid->addWidget(TeRadioButton4, 8, 0, 1, 2);
    grid->addWidget(cxSpinEdit1, 8, 2, 1, 2);
    return page;
}

void TForm_r_orders::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show sets the default period, so a period the user entered survives hiding
    // and showing the dialog again.
    if (!m_shown) {
        m_shown = true;
        SetDefaultPeriod();
    }
}

void TForm_r_orders::SetDefaultPeriod() { m_period->setWholeDay(m_clock().date()); }

void TForm_r_orders::SelectByDate() { TeRadioButton2->setChecked(true); }
void TForm_r_orders::SelectByNumber() { TeRadioButton4->setChecked(true); }

template<typename Select>
void TForm_r_orders::fetch(Select&& select)
{
    // The wait scope lasts only as long as fetch, so the report shown afterwards is not under it.
    ProcessingScope wait(parentWidget());
    Tdtm_relats::Reselect(m_relats.cds_r_taskarions(), std::forward<Select>(select));
}

void TForm_r_orders::PrintSelection()
{
    if (TeRadioButton1->isChecked()) {
        fetch([this] { m_relats.Imprimir_ordens_todas(); });
    } else if (TeRadioButton2->isChecked()) {
        const QDateTime start = m_period->start();
        const QDateTime end = m_period->end();
        // start and end are captured by reference; they outlive the call because fetch runs the
        // selection before returning.
        fetch([&] { m_relats.Imprimir_ordens_entre_Datas(start, end); });
    } else if (TeRadioButton3->isChecked()) {
        // A status selection needs a status. Without one the user is told, focus moves to the
        // combo, and SilentAbort ends the print without showing a report.
        if (cxLookupComboBox1->currentIndex() < 0) {
            tk::ui::showMessage(QStringLiteral("Do you need select a Taskarion status."),
                                tk::ui::MessageType::Information);
            cxLookupComboBox1->setFocus();
            throw tk::ui::SilentAbort();
        }
        const int status = cxLookupComboBox1->currentData().toInt();
        fetch([&] { m_relats.Imprimir_ordens_por_status(status); });
    } else if (TeRadioButton4->isChecked()) {
        const int number = cxSpinEdit1->value();
        fetch([&] { m_relats.Selecionar_rel_Taskarion(number); });
    }
    // Every branch that does not abort ends here, so each print shows the order report built from
    // the rows just fetched.
    m_relats.ShowOrderReport(this);
}

} // namespace tk::client
