/*
 * Builds and drives the work order dialog over the current row of Cds_Taskarions. The dialog has
 * an order page with customer, category, status and short description, and inner tabs for priority
 * and schedule and for the order's items. Every field is bound to the dataset through
 * OrderDialog::bind, so typing edits the row in place. When the form is first shown, prepare
 * reloads the items of the order and puts the focus in the customer code. Ok saves under the edit
 * right, any close cancels the row, and the item buttons run the host's item commands, with Add
 * saving the order first.
 */
#include "client/orderform/form_taskarion.h"

#include "client/orderform/orderformhost.h"
#include "client/orderform/rowgrid.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"

#include "platform/ui/forms/codebox.h"
#include "platform/ui/guard.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tk::client {

using tk::dataset::GridColumn;
using tk::ui::DataGridColumn;
using tk::ui::EditorKind;
using tk::ui::FieldDescription;

// The base class gets the order dataset, so bind, save and cancel all act on its current row; the
// object name is the name tests find the form by and the prefix of its guarded place names.
TForm_taskarion::TForm_taskarion(OrderFormHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions, QWidget* parent)
    : OrderDialog(taskarions.Cds_Taskarions(), host, QStringLiteral("Form_taskarion"), QStringLiteral("Taskarion"),
                  parent)
    , m_geral(geral)
    , m_taskarions(taskarions)
{
    auto* outer = new QTabWidget(this);
    outer->setObjectName(QStringLiteral("TePageControl1"));
    outer->addTab(buildOrderPage(), QStringLiteral("Order Information"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(outer);
    // TeButton4 is Ok and TeButton5 is Cancel; CancelOrderEdit runs on every close, including
    // after a successful Ok, when nothing is left to drop.
    layout->addLayout(okCancelButtons(
        "TeButton4", "TeButton5", [this] { SaveOrder(); }, [this] { CancelOrderEdit(); }));
}

QWidget* TForm_taskarion::buildOrderPage()
{
    auto* page = new QWidget(this);
    auto* fields = new QFormLayout;
    // Binds a field to the order row, puts its label and control in the form layout, and returns
    // the editor so the caller can reach its widget.
    auto add = [&](const FieldDescription& d) {
        const tk::ui::Editor e = bind(d, page);
        fields->addRow(e.label, e.widget);
        return e;
    };
    // The customer code has no name caption, so its name box sits beside the code inside the one
    // widget this add places; the name comes from looking the code up through TDtm_geral.
    tk::ui::Editor client = add(codeField(
        "C_CodCli", "Customer:", "cxDBButtonEdit1", EntityKind::Client,
        [this](int code) { return m_geral.Selecionar_nome_cliente(code); }, "cxTextEdit2"));
    // Takes the customer editor to be a CodeBox; its code line edit is kept so LoadOrderView can
    // give it the focus when the form is prepared.
    m_firstBox = qobject_cast<tk::ui::CodeBox*>(client.widget)->codeEdit();
    // The lookup stores C_codcatego from cds_categoria in C_Categoria and shows that row's
    // C_categoria; the status lookup below works the same way over cds_status.
    add(FieldDescription::lookUpList(
        QStringLiteral("C_Categoria"), QStringLiteral("Category:"),
        {&m_taskarions.cds_categoria(), QStringLiteral("C_codcatego"), QStringLiteral("C_categoria")},
        QStringLiteral("cxDBLookupComboBox1")));
    add(FieldDescription::lookUpList(
        QStringLiteral("C_Status"), QStringLiteral("Status:"),
        {&m_taskarions.cds_status(), QStringLiteral("C_codstatus"), QStringLiteral("C_nome")},
        QStringLiteral("cxDBLookupComboBox2")));
    add({QStringLiteral("C_ShortDescription"), QStringLiteral("Work order short description:"), EditorKind::Line, 0,
         QStringLiteral("cxDBTextEdit1")});

    m_innerTabs = new QTabWidget(page);
    m_innerTabs->setObjectName(QStringLiteral("TePageControl2"));
    m_innerTabs->addTab(buildSchedulePage(), QStringLiteral("Priority and Schedule"));
    auto* itemsPage = new QWidget(m_innerTabs);
    // The key and sequence columns are hidden but stay in the grid. RowGrid lays the grid and its
    // buttons onto itemsPage; the struct itself ends with this function, while its widgets stay
    // with the page.
    RowGrid items(m_taskarions.cds_items(),
                  {DataGridColumn::hidden(QStringLiteral("C_CodOrder")),
                   DataGridColumn::hidden(QStringLiteral("C_SeqItem")),
                   {GridColumn::plain(QStringLiteral("C_Description"), QStringLiteral("Description"))},
                   {GridColumn::lookUp(QStringLiteral("C_Status"), QStringLiteral("Status"), &m_taskarions.cds_status(),
                                       QStringLiteral("C_codstatus"), QStringLiteral("C_nome"))},
                   {GridColumn::plain(QStringLiteral("C_Information"), QStringLiteral("Information"))},
                   DataGridColumn::hidden(QStringLiteral("C_NewSeqSuplies")),
                   DataGridColumn::hidden(QStringLiteral("C_NewSeqService"))},
                  {"cxGrid1", "CustomItem1", "TeButton1", "TeButton2", "TeButton3"}, host(), itemsPage);
    m_innerTabs->addTab(itemsPage, QStringLiteral("Taskarion Items"));
    // Add goes through AddItemToOrder so the order is saved before the item command runs; the slot
    // is wrapped by guarded under its place name.
    connect(items.add, &QPushButton::clicked, this,
            tk::ui::guarded(this, &TForm_taskarion::AddItemToOrder, "TForm_taskarion.TeButton1Click"));
    // Edit and Delete save nothing first: each sends the item command with its action to the host.
    const auto onItems = [this](Action action, const char* place) {
        return tk::ui::guarded([this, action] { host().run(Command{EntityKind::Item, action}); }, place);
    };
    connect(items.edit, &QPushButton::clicked, this, onItems(Action::Edit, "TForm_taskarion.TeButton2Click"));
    connect(items.remove, &QPushButton::clicked, this, onItems(Action::Delete, "TForm_taskarion.TeButton3Click"));

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    // The inner tabs get stretch factor 1, so any extra height goes to them rather than to the
    // fields above.
    layout->addWidget(m_innerTabs, 1);
    return page;
}

QWidget* TForm_taskarion::buildSchedulePage()
{
    auto* page = new QWidget(this);
    auto* fields = new QFormLayout;
    // The list shows Medium, High, Low in that order, but stores 1, 2 and 0; picking High writes 2
    // to C_prioridade.
    const tk::ui::Editor priority =
        bind(FieldDescription::fixedList(
                 QStringLiteral("C_prioridade"), QStringLiteral("Priority:"),
                 {{1, QStringLiteral("Medium")}, {2, QStringLiteral("High")}, {0, QStringLiteral("Low")}},
                 QStringLiteral("cxDBImageComboBox1")),
             page);
    fields->addRow(priority.label, priority.widget);

    auto* schedule = new QGroupBox(QStringLiteral("Schedule"), page);
    auto* scheduleFields = new QFormLayout(schedule);
    // The technician code has a name caption, so its name box gets a row of its own instead of
    // sitting beside the code.
    const FieldDescription described[] = {
        {QStringLiteral("C_Agendado"), QStringLiteral("Scheduled"), EditorKind::Check, 0,
         QStringLiteral("TeDBCheckBox1")},
        {QStringLiteral("C_StartDateTime"), QStringLiteral("Start date and Time:"), EditorKind::DateTime, 0,
         QStringLiteral("wwDBDateTimePicker1")},
        {QStringLiteral("C_EndDateTime"), QStringLiteral("End date and time:"), EditorKind::DateTime, 0,
         QStringLiteral("wwDBDateTimePicker2")},
        codeField(
            "C_RespTecnico", "Code:", "cxDBButtonEdit2", EntityKind::Technician,
            [this](int code) { return m_geral.Selecionar_nome_tecnico(code); }, "cxTextEdit1", "Technician:"),
    };
    // When an editor has a name row, it is added before the code row, so the technician's name
    // sits above its code. An editor returned without a label takes the full width of its row.
    for (const FieldDescription& d : described) {
        const tk::ui::Editor e = bind(d, schedule);
        if (e.nameBox)
            scheduleFields->addRow(e.nameLabel, e.nameBox);
        if (e.label)
            scheduleFields->addRow(e.label, e.widget);
        else
            scheduleFields->addRow(e.widget);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addWidget(schedule);
    // The stretch keeps the priority and schedule fields at the top of the tab.
    layout->addStretch();
    return page;
}

void TForm_taskarion::LoadOrderView()
{
    // The names follow their codes by themselves; the items are those of the order on the form.
    const int order = dataSet().value(QStringLiteral("C_CodWork")).toInt();
    // The item list is closed, the order's items selected, then the list reopened, so the grid
    // shows the rows of this order.
    auto& items = m_taskarions.cds_items();
    items.close();
    m_geral.Selecionar_Items_Taskarion(order);
    items.open();
    // The form starts on the first inner tab with the cursor in the customer code.
    m_innerTabs->setCurrentIndex(0);
    m_firstBox->setFocus();
}

// When RequireEditPermission aborts, PostAndApply is not reached and nothing is posted.
void TForm_taskarion::SaveOrder() { saveUnderEditRight(); }

// Runs on every close of the form through okCancelButtons.
void TForm_taskarion::CancelOrderEdit() { cancelRow(); }

void TForm_taskarion::AddItemToOrder()
{
    // A new order gets its number here; a refused save (the edit right included) stops the command with
    // its message.
    SaveOrder();
    // Reached only when the save returned normally, so the item command always runs under a stored
    // order.
    host().run({EntityKind::Item, Action::Add});
}

} // namespace tk::client
