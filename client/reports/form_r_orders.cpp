#include "client/reports/form_r_orders.h"

#include "client/datamodules/dtm_taskarions.h"
#include "client/forms/form_processing.h"
#include "client/reports/dtm_relats.h"

#include "platform/dataset/widgets/lookupcache.h"
#include "platform/db/valuecodec.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/silentabort.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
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
    auto* tabs = new QTabWidget(this);
    tabs->addTab(buildPage(), QStringLiteral("Printing"));

    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    print->setObjectName(QStringLiteral("TeButton1"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("TeButton2"));
    connect(print, &QPushButton::clicked, this, tk::ui::guarded(this, &TForm_r_orders::PrintSelection));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    resize(399, 333);
}

QWidget* TForm_r_orders::buildPage()
{
    auto* page = new QWidget;
    auto* group = new QButtonGroup(page);
    TeRadioButton1 = option("TeRadioButton1", QStringLiteral("All Taskarions"), page, group);
    TeRadioButton2 = option("TeRadioButton2", QStringLiteral("By date"), page, group);
    TeRadioButton3 = option("TeRadioButton3", QStringLiteral("By Status"), page, group);
    TeRadioButton4 = option("TeRadioButton4", QStringLiteral("By Number:"), page, group);
    TeRadioButton1->setChecked(true);

    wwDBDateTimePicker1 = edit<QDateEdit>("wwDBDateTimePicker1", page);
    wwDBDateTimePicker2 = edit<QDateEdit>("wwDBDateTimePicker2", page);
    cxTimeEdit1 = edit<QTimeEdit>("cxTimeEdit1", page);
    cxTimeEdit2 = edit<QTimeEdit>("cxTimeEdit2", page);
    for (QDateEdit* date : {wwDBDateTimePicker1, wwDBDateTimePicker2}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("M/d/yyyy"));
        connect(date, &QDateEdit::dateChanged, this, tk::ui::guarded([this] { SelectByDate(); }));
    }
    for (QTimeEdit* time : {cxTimeEdit1, cxTimeEdit2}) {
        time->setDisplayFormat(QStringLiteral("HH:mm"));
        time->setTime(QTime(0, 0));
        connect(time, &QTimeEdit::timeChanged, this, tk::ui::guarded([this] { SelectByDate(); }));
    }

    cxLookupComboBox1 = edit<QComboBox>("cxLookupComboBox1", page);
    tk::dataset::ClientDataSet& statuses = m_taskarions.cds_status();
    if (!statuses.isActive())
        statuses.open();
    tk::dataset::LookupCache names(&statuses, QStringLiteral("C_codstatus"), QStringLiteral("C_nome"));
    for (const auto& [key, name] : names.entries())
        cxLookupComboBox1->addItem(name.toString(), key);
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
    const char* const captions[] = {"Start date:", "Start Time:", "End date:", "End Time:"};
    QWidget* const edits[] = {wwDBDateTimePicker1, cxTimeEdit1, wwDBDateTimePicker2, cxTimeEdit2};
    for (int i = 0; i < 4; ++i) {
        auto* caption = new QLabel(QString::fromLatin1(captions[i]), page);
        caption->setBuddy(edits[i]);
        grid->addWidget(caption, 3, i);
        grid->addWidget(edits[i], 4, i);
    }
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
    if (!m_shown) {
        m_shown = true;
        SetDefaultPeriod();
    }
}

void TForm_r_orders::SetDefaultPeriod()
{
    const QDate today = m_clock().date();
    wwDBDateTimePicker1->setDate(today);
    cxTimeEdit2->setTime(QTime(23, 59, 59, 999)); // the whole last second belongs to the day
    wwDBDateTimePicker2->setDate(today);
}

void TForm_r_orders::SelectByDate() { TeRadioButton2->setChecked(true); }
void TForm_r_orders::SelectByNumber() { TeRadioButton4->setChecked(true); }

template<typename Select>
void TForm_r_orders::fetch(Select&& select)
{
    ProcessingScope wait(parentWidget());
    m_relats.Reselect(std::forward<Select>(select));
}

void TForm_r_orders::PrintSelection()
{
    if (TeRadioButton1->isChecked()) {
        fetch([this] { m_relats.Imprimir_ordens_todas(); });
    } else if (TeRadioButton2->isChecked()) {
        const QDateTime start = tk::db::wallClock(wwDBDateTimePicker1->date(), cxTimeEdit1->time());
        const QDateTime end = tk::db::wallClock(wwDBDateTimePicker2->date(), cxTimeEdit2->time());
        fetch([&] { m_relats.Imprimir_ordens_entre_Datas(start, end); });
    } else if (TeRadioButton3->isChecked()) {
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
    m_relats.ShowOrderReport(this);
}

} // namespace tk::client
