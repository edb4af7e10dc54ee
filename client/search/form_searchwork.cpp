#include "client/search/form_searchwork.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/mainwindow/form_principal.h"

#include "platform/datasetwidgets/lookupcache.h"
#include "platform/ui/guard.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/placement.h"
#include "platform/ui/silentabort.h"
#include "platform/values/valuetext.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace tk::client {

using tk::ui::guarded;

namespace {

// The last instant of a day: an order registered in the day's last second still belongs to it.
const QTime kEndOfDay(23, 59, 59, 999);

QDateEdit* datePicker(const char* name, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return edit;
}

QTimeEdit* timeEdit(const char* name, QWidget* parent)
{
    auto* edit = new QTimeEdit(QTime(0, 0), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss.zzz"));
    return edit;
}

QWidget* page(QTabWidget& tabs, const char* name, const QString& caption)
{
    auto* p = new QWidget(&tabs);
    p->setObjectName(QLatin1String(name));
    tabs.addTab(p, caption);
    return p;
}

QHBoxLayout* side(QWidget* a, QWidget* b)
{
    auto* row = new QHBoxLayout;
    row->addWidget(a);
    row->addWidget(b);
    return row;
}

QDateTime at(const QDateEdit& date, const QTimeEdit& time)
{
    return tk::db::wallClock(date.date(), time.time());
}

} // namespace

TForm_SearchWork::TForm_SearchWork(TForm_Principal& window, TDtm_geral& geral, TDtm_Taskarions& taskarions)
    : QDialog(&window, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_window(window)
    , m_geral(geral)
    , m_taskarions(taskarions)
{
    setObjectName(QStringLiteral("Form_SearchWork"));
    setWindowTitle(QStringLiteral("Search Taskarions"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TePageControl1"));
    dateTab();
    statusAndDateTab();
    clientTab();
    statusTab();
    numberTab();

    auto* search = new QPushButton(QStringLiteral("&Search"), this);
    search->setObjectName(QStringLiteral("TeButton1"));
    search->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("TeButton2"));
    cancel->setAutoDefault(false);
    connect(search, &QPushButton::clicked, this, guarded([this] {
                RunSearch();
                accept();
            }, "TForm_SearchWork.TeButton1Click"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(search);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    new tk::ui::KeyPreview(*this, [this](const QKeyEvent& key) {
        FormKeyDown(key.key());
        return false; // a text box gets Home as well
    });
}

QWidget* TForm_SearchWork::dateTab()
{
    QWidget* p = page(*m_tabs, "TeTabSheet1", QStringLiteral("By Registration date"));
    m_dates[0] = datePicker("wwDBDateTimePicker1", p);
    m_times[0] = timeEdit("cxTimeEdit1", p);
    m_dates[1] = datePicker("wwDBDateTimePicker2", p);
    m_times[1] = timeEdit("cxTimeEdit2", p);
    auto* form = new QFormLayout(p);
    form->addRow(QStringLiteral("Start Date:"), side(m_dates[0], m_times[0]));
    form->addRow(QStringLiteral("End Date:"), side(m_dates[1], m_times[1]));
    return p;
}

QWidget* TForm_SearchWork::statusAndDateTab()
{
    QWidget* p = page(*m_tabs, "TeTabSheet2", QStringLiteral("By Status and date"));
    m_statusAndDate = statusCombo("cxLookupComboBox1", p);
    m_dates[2] = datePicker("wwDBDateTimePicker3", p);
    m_times[2] = timeEdit("cxTimeEdit3", p);
    m_dates[3] = datePicker("wwDBDateTimePicker4", p);
    m_times[3] = timeEdit("cxTimeEdit4", p);
    auto* form = new QFormLayout(p);
    form->addRow(QStringLiteral("Choose status:"), m_statusAndDate);
    form->addRow(QStringLiteral("Start Date:"), m_dates[2]);
    form->addRow(QStringLiteral("Start Time:"), m_times[2]);
    form->addRow(QStringLiteral("End Date:"), m_dates[3]);
    form->addRow(QStringLiteral("End Time:"), m_times[3]);
    return p;
}

QWidget* TForm_SearchWork::clientTab()
{
    QWidget* p = page(*m_tabs, "TeTabSheet3", QStringLiteral("By Client"));
    m_clientName = new QLineEdit(p);
    m_clientName->setObjectName(QStringLiteral("cxTextEdit1"));
    m_clientName->setReadOnly(true);
    m_clientCode = new QLineEdit(p);
    m_clientCode->setObjectName(QStringLiteral("cxButtonEdit1"));
    m_clientSearch = new QToolButton(p);
    m_clientSearch->setObjectName(QStringLiteral("cxButtonEdit1Button"));
    m_clientSearch->setText(QStringLiteral("..."));
    // The picker is the clients list; without it the code is typed.
    m_clientSearch->setEnabled(m_window.IsOffered(QStringLiteral("ShowClientList")));
    connect(m_clientSearch, &QToolButton::clicked, this,
            guarded(this, &TForm_SearchWork::PickClient, "TForm_SearchWork.cxButtonEdit1PropertiesButtonClick"));
    connect(m_clientCode, &QLineEdit::editingFinished, this,
            guarded(this, &TForm_SearchWork::ClientCodeChanged,
                    "TForm_SearchWork.cxButtonEdit1PropertiesEditValueChanged"));
    auto* form = new QFormLayout(p);
    form->addRow(QStringLiteral("Name:"), m_clientName);
    form->addRow(QStringLiteral("Code:"), side(m_clientCode, m_clientSearch));
    return p;
}

QWidget* TForm_SearchWork::statusTab()
{
    QWidget* p = page(*m_tabs, "TeTabSheet4", QStringLiteral("By Status"));
    m_status = statusCombo("cxLookupComboBox2", p);
    auto* form = new QFormLayout(p);
    form->addRow(QStringLiteral("Choose status:"), m_status);
    return p;
}

QWidget* TForm_SearchWork::numberTab()
{
    QWidget* p = page(*m_tabs, "TeTabSheet5", QStringLiteral("By Number"));
    auto spin = [p](const char* name) {
        auto* s = new QSpinBox(p);
        s->setObjectName(QLatin1String(name));
        s->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        return s;
    };
    m_first = spin("cxSpinEdit1");
    m_last = spin("cxSpinEdit2");
    auto* form = new QFormLayout(p);
    form->addRow(new QLabel(QStringLiteral("Between:"), p));
    form->addRow(QStringLiteral("First Taskarion:"), m_first);
    form->addRow(QStringLiteral("Last:"), m_last);
    return p;
}

QComboBox* TForm_SearchWork::statusCombo(const char* name, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    tk::dataset::LookupCache statuses(&m_taskarions.cds_status(), QStringLiteral("C_codstatus"), QStringLiteral("C_nome"));
    for (const auto& [code, text] : statuses.entries())
        combo->addItem(text.toString(), code);
    combo->setCurrentIndex(-1);
    return combo;
}

void TForm_SearchWork::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    tk::ui::centreOver(*this, m_window);
    ResetSearchFields();
}

void TForm_SearchWork::ResetSearchFields()
{
    m_tabs->setCurrentIndex(ByRegistrationDate);
    const QDate today = m_taskarions.now().date();
    for (QDateEdit* date : m_dates)
        date->setDate(today);
    m_times[1]->setTime(kEndOfDay);
    m_times[3]->setTime(kEndOfDay);
}

int TForm_SearchWork::chosenStatus(QComboBox& combo)
{
    if (combo.currentIndex() >= 0)
        return combo.currentData().toInt();
    m_geral.TeMessage(QStringLiteral("Choose a status!"), tk::ui::MessageType::Information);
    combo.setFocus();
    tk::ui::abortSilently();
}

int TForm_SearchWork::clientCode()
{
    bool ok = false;
    const int code = m_clientCode->text().trimmed().toInt(&ok);
    if (ok)
        return code;
    m_geral.TeMessage(QStringLiteral("Fill with client code!"), tk::ui::MessageType::Information);
    m_clientCode->clear();
    m_checkedCode.clear();
    m_clientName->clear();
    m_clientCode->setFocus();
    tk::ui::abortSilently();
}

void TForm_SearchWork::RunSearch()
{
    // Every choice is read before the list is touched, so a bad one leaves the list as it was.
    switch (m_tabs->currentIndex()) {
    case ByRegistrationDate: m_window.FilterByDates(at(*m_dates[0], *m_times[0]), at(*m_dates[1], *m_times[1])); break;
    case ByStatusAndDate: {
        const int status = chosenStatus(*m_statusAndDate);
        m_window.FilterByStatusAndDates(status, at(*m_dates[2], *m_times[2]), at(*m_dates[3], *m_times[3]));
        break;
    }
    case ByClient: m_window.FilterByClient(clientCode()); break;
    case ByStatus: m_window.FilterByStatus(chosenStatus(*m_status)); break;
    case ByNumber: m_window.FilterByNumbers(m_first->value(), m_last->value()); break;
    default: return;
    }
    m_window.ShowOrderCount();
}

void TForm_SearchWork::FormKeyDown(int key)
{
    if (key != Qt::Key_Home)
        return;
    switch (m_tabs->currentIndex()) {
    case ByRegistrationDate: m_tabs->setCurrentIndex(ByStatusAndDate); break;
    case ByStatusAndDate: m_tabs->setCurrentIndex(ByClient); break;
    case ByClient: m_tabs->setCurrentIndex(ByRegistrationDate); break;
    default: break;
    }
}

void TForm_SearchWork::PickClient()
{
    QString name;
    bool picked = false;
    const int code = m_window.ShowList(EntityKind::Client, 1, name, picked);
    if (!picked)
        tk::ui::abortSilently();
    m_clientCode->setText(QString::number(code));
    ClientCodeChanged();
}

void TForm_SearchWork::ClientCodeChanged()
{
    // Leaving the box without changing it asks nothing again.
    if (m_clientCode->text() == m_checkedCode)
        return;
    const int code = clientCode();
    m_checkedCode = m_clientCode->text();
    m_clientName->setText(m_geral.Selecionar_nome_cliente(code));
}

} // namespace tk::client
