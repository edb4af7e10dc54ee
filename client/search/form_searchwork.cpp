/*
 * Builds the work-order search dialog: five tabs of inputs plus Search and Cancel. RunSearch and
 * FormKeyDown switch on the current tab index, so the tabs must be created in the order of the Tab
 * enum. Each show centres the dialog over the window, returns to the first tab and sets both
 * periods to today's whole day. Search reads only the current tab's inputs, calls the matching
 * SearchHost filter and then the count, and accepts last. A bad input shows a message and aborts
 * silently, leaving the dialog open and the list untouched.
 */
#include "client/search/form_searchwork.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/reports/periodeditors.h"
#include "client/search/searchhost.h"

#include "platform/datasetwidgets/lookupcache.h"
#include "platform/ui/forms/boxes.h"
#include "platform/ui/guard.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/placement.h"
#include "platform/ui/silentabort.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace tk::client {

using tk::ui::guarded;

namespace {

// Date pickers and time boxes to the millisecond.
const QString kTimeFormat = QStringLiteral("HH:mm:ss.zzz");

// Adds a named page to the tab widget; its index follows the order of calls.
QWidget* page(QTabWidget& tabs, const char* name, const QString& caption)
{
    auto* p = new QWidget(&tabs);
    p->setObjectName(QLatin1String(name));
    tabs.addTab(p, caption);
    return p;
}

// Puts two widgets side by side on one form row, here the code box and its picker button.
QHBoxLayout* side(QWidget* a, QWidget* b)
{
    auto* row = new QHBoxLayout;
    row->addWidget(a);
    row->addWidget(b);
    return row;
}

} // namespace

TForm_SearchWork::TForm_SearchWork(SearchHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions, QWidget& window)
    : QDialog(&window, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_host(host)
    , m_window(window)
    , m_geral(geral)
    , m_taskarions(taskarions)
{
    setObjectName(QStringLiteral("Form_SearchWork"));
    setWindowTitle(QStringLiteral("Search Taskarions"));
    // The dialog deletes itself when closed. Its child widgets go with it, and the two
    // PeriodEditors go with their unique_ptr owners.
    setAttribute(Qt::WA_DeleteOnClose);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TePageControl1"));
    m_tabs->setUsesScrollButtons(false); // every tab's caption in sight
    // Call order gives each tab its index and must match Tab: dateTab is 0 (ByRegistrationDate)
    // through numberTab at 4 (ByNumber).
    dateTab();
    statusAndDateTab();
    clientTab();
    statusTab();
    numberTab();

    auto* search = new QPushButton(QStringLiteral("&Search"), this);
    search->setObjectName(QStringLiteral("TeButton1"));
    // Neither button is auto-default, so Return in a text box does not press Search.
    search->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("TeButton2"));
    cancel->setAutoDefault(false);
    connect(search, &QPushButton::clicked, this,
            guarded(
                [this] {
                    // If RunSearch aborts, accept is never reached and the dialog stays up with
                    // the user's input.
                    RunSearch();
                    accept();
                },
                "TForm_SearchWork.TeButton1Click"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(search);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    // The dialog takes the size its tabs need and keeps it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    new tk::ui::KeyPreview(*this, [this](const QKeyEvent& key) {
        FormKeyDown(key.key());
        return false; // a text box gets Home as well
    });
}

TForm_SearchWork::~TForm_SearchWork() = default;

QWidget* TForm_SearchWork::dateTab()
{
    QWidget* p = page(*m_tabs, "TeTabSheet1", QStringLiteral("By Registration date"));
    m_registered = std::make_unique<PeriodEditors>(p, QStringLiteral("Start Date:"), QStringLiteral("End Date:"),
                                                   PeriodNames{}, kTimeFormat);
    auto* grid = new QGridLayout(p);
    m_registered->addTo(*grid, 0);
    return p;
}

QWidget* TForm_SearchWork::statusAndDateTab()
{
    QWidget* p = page(*m_tabs, "TeTabSheet2", QStringLiteral("By Status and date"));
    m_statusAndDate = statusCombo("cxLookupComboBox1", p);
    // This period names its four editors explicitly, so its pickers can be told apart from those
    // of the registration-date tab, which uses the default names.
    m_statusPeriod = std::make_unique<PeriodEditors>(
        p, QStringLiteral("Start Date:"), QStringLiteral("End Date:"),
        PeriodNames{"wwDBDateTimePicker3", "wwDBDateTimePicker4", "cxTimeEdit3", "cxTimeEdit4"}, kTimeFormat);
    auto* grid = new QGridLayout(p);
    grid->addWidget(new QLabel(QStringLiteral("Choose status:"), p), 0, 0);
    grid->addWidget(m_statusAndDate, 0, 1, 1, 3);
    m_statusPeriod->addTo(*grid, 1);
    return p;
}

QWidget* TForm_SearchWork::clientTab()
{
    QWidget* p = page(*m_tabs, "TeTabSheet3", QStringLiteral("By Client"));
    m_clientName = new QLineEdit(p);
    m_clientName->setObjectName(QStringLiteral("cxTextEdit1"));
    tk::ui::makeShowOnly(*m_clientName);
    m_clientCode = new QLineEdit(p);
    m_clientCode->setObjectName(QStringLiteral("cxButtonEdit1"));
    m_clientSearch = new QToolButton(p);
    m_clientSearch->setObjectName(QStringLiteral("cxButtonEdit1Button"));
    m_clientSearch->setText(QStringLiteral("..."));
    // The picker is the clients list; without it the code is typed.
    m_clientSearch->setEnabled(m_host.isOffered({EntityKind::Client, Action::List}));
    connect(m_clientSearch, &QToolButton::clicked, this,
            guarded(this, &TForm_SearchWork::PickClient, "TForm_SearchWork.cxButtonEdit1PropertiesButtonClick"));
    // editingFinished fires on Return or loss of focus, not on setText; that is why PickClient
    // calls the handler itself.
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
        // The whole int range, so no typed number is clamped. Both boxes start at 0, which matches
        // no order in the tests.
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
    // Each item carries the status code as its data and the name as its text, read from cds_status
    // while the dialog is built.
    tk::dataset::LookupCache statuses(&m_taskarions.cds_status(), QStringLiteral("C_codstatus"),
                                      QStringLiteral("C_nome"));
    for (const auto& [code, text] : statuses.entries())
        combo->addItem(text.toString(), code);
    // No status is selected at first, so chosenStatus refuses a search until the user picks one.
    combo->setCurrentIndex(-1);
    return combo;
}

void TForm_SearchWork::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    tk::ui::centreOver(*this, m_window);
    // Runs on every show, not once at build time, so the periods follow the day of each showing.
    ResetSearchFields();
}

void TForm_SearchWork::ResetSearchFields()
{
    m_tabs->setCurrentIndex(ByRegistrationDate);
    // The day comes from m_taskarions.now(). setWholeDay spans it from 00:00:00.000 to
    // 23:59:59.999, as the tests check.
    const QDate today = m_taskarions.now().date();
    m_registered->setWholeDay(today);
    m_statusPeriod->setWholeDay(today);
}

int TForm_SearchWork::chosenStatus(QComboBox& combo)
{
    // currentData is the status code statusCombo stored with the item.
    if (combo.currentIndex() >= 0)
        return combo.currentData().toInt();
    m_geral.TeMessage(QStringLiteral("Choose a status!"), tk::ui::MessageType::Information);
    combo.setFocus();
    // abortSilently does not come back here, so nothing is returned after it and the caller's
    // filter call never runs.
    tk::ui::abortSilently();
}

int TForm_SearchWork::clientCode()
{
    bool ok = false;
    // Surrounding spaces are dropped: " 12 " gives 12, while "12a" and an empty box fail.
    const int code = m_clientCode->text().trimmed().toInt(&ok);
    if (ok)
        return code;
    m_geral.TeMessage(QStringLiteral("Fill with client code!"), tk::ui::MessageType::Information);
    m_clientCode->clear();
    // m_checkedCode is cleared too, so it matches the now empty box; leaving the box again asks
    // nothing and the message shows only once.
    m_checkedCode.clear();
    m_clientName->clear();
    m_clientCode->setFocus();
    tk::ui::abortSilently();
}

void TForm_SearchWork::RunSearch()
{
    // Every choice is read before the list is touched, so a bad one leaves the list as it was.
    switch (m_tabs->currentIndex()) {
    // Start and end are read at click time, down to the millisecond.
    case ByRegistrationDate: m_host.FilterByDates(m_registered->start(), m_registered->end()); break;
    case ByStatusAndDate: {
        const int status = chosenStatus(*m_statusAndDate);
        m_host.FilterByStatusAndDates(status, m_statusPeriod->start(), m_statusPeriod->end());
        break;
    }
    case ByClient: m_host.FilterByClient(clientCode()); break;
    case ByStatus: m_host.FilterByStatus(chosenStatus(*m_status)); break;
    // A first number above the last is passed on as it is; the tests show such a range lists
    // nothing.
    case ByNumber: m_host.FilterByNumbers(m_first->value(), m_last->value()); break;
    // An unknown index runs no filter and shows no count.
    default: return;
    }
    // The count is updated only after one of the filters above has run.
    m_host.ShowOrderCount();
}

void TForm_SearchWork::FormKeyDown(int key)
{
    if (key != Qt::Key_Home)
        return;
    switch (m_tabs->currentIndex()) {
    // Home goes from tab 0 to 1, from 1 to 2 and from 2 back to 0; tabs 3 and 4 stay put.
    case ByRegistrationDate: m_tabs->setCurrentIndex(ByStatusAndDate); break;
    case ByStatusAndDate: m_tabs->setCurrentIndex(ByClient); break;
    case ByClient: m_tabs->setCurrentIndex(ByRegistrationDate); break;
    default: break;
    }
}

void TForm_SearchWork::PickClient()
{
    const tk::ui::Pick pick = m_host.pick(EntityKind::Client);
    // A cancelled pick aborts, leaving the code box and the name as they were.
    if (!pick.picked)
        tk::ui::abortSilently();
    m_clientCode->setText(QString::number(pick.code));
    // setText does not emit editingFinished, so the name lookup is called directly.
    ClientCodeChanged();
}

void TForm_SearchWork::ClientCodeChanged()
{
    // Leaving the box without changing it asks nothing again.
    if (m_clientCode->text() == m_checkedCode)
        return;
    // clientCode aborts on a bad code before m_checkedCode changes, so a refused code is never
    // recorded as checked.
    const int code = clientCode();
    m_checkedCode = m_clientCode->text();
    // The name is whatever the server returns for the code. In the tests, client 9 gives an empty
    // name and no message.
    m_clientName->setText(m_geral.Selecionar_nome_cliente(code));
}

} // namespace tk::client
