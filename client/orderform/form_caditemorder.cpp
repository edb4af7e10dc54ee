/*
 * Builds the dialog that edits one item of the current order on the items dataset of
 * TDtm_Taskarions. Its first tab holds the item's status lookup, description and detailed
 * description. Below them, a second tab widget shows grids of the item's part lines and service
 * lines, each with add, edit and remove buttons. prepare reloads both line datasets through
 * TDtm_geral for the item's order and sequence numbers, then puts focus on the description and
 * shows the parts page. A line's add or edit saves the item before the host runs the command,
 * while a line's delete goes to the host directly; Ok saves under the edit right and Cancel
 * cancels the row.
 */
#include "client/orderform/form_caditemorder.h"

#include "client/orderform/orderformhost.h"
#include "client/orderform/rowgrid.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"

#include "platform/ui/guard.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tk::client {

using tk::dataset::GridColumn;
using tk::ui::DataGridColumn;
using tk::ui::EditorKind;
using tk::ui::FieldDescription;

namespace {

// Wraps a plain grid column; money below does the same for a currency column, and hidden keeps a
// field in the grid's model without showing it.
DataGridColumn column(const char* field, const char* caption)
{
    return {GridColumn::plain(QString::fromLatin1(field), QString::fromLatin1(caption))};
}

DataGridColumn money(const char* field, const char* caption)
{
    return {GridColumn::currency(QString::fromLatin1(field), QString::fromLatin1(caption))};
}

DataGridColumn hidden(const char* field) { return DataGridColumn::hidden(QString::fromLatin1(field)); }

// Built once, on the first call, and shared by every dialog afterwards; the order, item and line
// sequence numbers stay hidden but remain in the model.
const QList<DataGridColumn>& partColumns()
{
    static const QList<DataGridColumn> columns{hidden("C_CodOrder"),
                                               hidden("C_SeqItem"),
                                               hidden("C_SeqSuplie"),
                                               column("C_CodSuplie", "Part Code"),
                                               column("C_Desc", "Description"),
                                               column("C_qtde", "Quantity"),
                                               money("C_preco", "Price"),
                                               money("Clc_total", "Total")};
    return columns;
}

const QList<DataGridColumn>& serviceColumns()
{
    // The technician, travel rate, travel hours and observation fields stay in the model but are
    // hidden from the grid.
    static const QList<DataGridColumn> columns{hidden("C_CodOrder"),
                                               hidden("C_SeqItem"),
                                               hidden("C_SeqService"),
                                               column("C_CodTaxaServico", "Rate Code"),
                                               column("C_StartDate", "Start Date"),
                                               column("C_StartTime", "Start Time"),
                                               column("C_EndDate", "End Date"),
                                               column("C_EndTime", "End Time"),
                                               column("C_HorasCobradas", "Billable Hours"),
                                               column("C_Horasnaocobradas", "No Charge Hours"),
                                               hidden("C_CodTech"),
                                               hidden("C_CodTaxaViagem"),
                                               hidden("C_HorasViagem"),
                                               hidden("C_Observacao")};
    return columns;
}

} // namespace

Tform_caditemorder::Tform_caditemorder(OrderFormHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions,
                                       QWidget* parent)
    : OrderDialog(taskarions.cds_items(), host, QStringLiteral("form_caditemorder"), QStringLiteral("Taskarion Items"),
                  parent)
    , m_geral(geral)
    , m_taskarions(taskarions)
{
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("TePageControl1"));
    auto* details = new QWidget(tabs);
    auto* fields = new QFormLayout;
    // Each description is bound to the items dataset by bind, which returns the label and editor
    // placed in the form below.
    const FieldDescription described[] = {
        FieldDescription::lookUpList(
            QStringLiteral("C_Status"), QStringLiteral("Status:"),
            {&taskarions.cds_status(), QStringLiteral("C_codstatus"), QStringLiteral("C_nome")},
            QStringLiteral("cxDBLookupComboBox1")),
        {QStringLiteral("C_Description"), QStringLiteral("Description:"), EditorKind::Line, 0,
         QStringLiteral("cxDBTextEdit1")},
        {QStringLiteral("C_Information"), QStringLiteral("Detailed Description:"), EditorKind::Memo, 0,
         QStringLiteral("cxDBMemo1")},
    };
    for (const FieldDescription& d : described) {
        const tk::ui::Editor e = bind(d, details);
        fields->addRow(e.label, e.widget);
        // Of the three fields only the description is a Line editor, so m_description ends as that
        // box, which LoadItemLines focuses; adding another Line field would move the focus to
        // whichever comes last.
        if (d.kind == EditorKind::Line)
            m_description = e.widget;
    }
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->addLayout(fields);
    // The stretch of 1 gives the line grids the height left over by the fields above.
    detailsLayout->addWidget(buildLinesTab(tabs), 1);
    tabs->addTab(details, QStringLiteral("Details"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(okCancelButtons(
        "TeButton7", "TeButton8", [this] { SaveItem(); }, [this] { CancelItemEdit(); }));
}

QWidget* Tform_caditemorder::buildLinesTab(QTabWidget* parent)
{
    // Kept so that LoadItemLines can turn back to the parts page each time the item is shown.
    m_lineTabs = new QTabWidget(parent);
    m_lineTabs->setObjectName(QStringLiteral("TePageControl2"));
    auto* partsPage = new QWidget(m_lineTabs);
    // The RowGrid objects end with this function; only their button pointers outlive it, copied
    // into the commands below.
    const RowGrid parts(m_taskarions.cds_suplies(), partColumns(),
                        {"cxGrid1", "CustomItem1", "TeButton1", "TeButton2", "TeButton3",
                         QStringLiteral("Click here to add a part or suplie to current taskarion item"),
                         QStringLiteral("Click here to edit a part or suplie of the current taskarion item")},
                        host(), partsPage);
    m_lineTabs->addTab(partsPage, QStringLiteral("Parts / Suplies"));
    auto* servicePage = new QWidget(m_lineTabs);
    const RowGrid services(m_taskarions.cds_workservices(), serviceColumns(),
                           {"cxGrid2", "CustomItem2", "TeButton4", "TeButton5", "TeButton6",
                            QStringLiteral("Click here to add a service to current taskarion item"),
                            QStringLiteral("Click here to edit a service of the current taskarion item")},
                           host(), servicePage);
    m_lineTabs->addTab(servicePage, QStringLiteral("Service"));

    struct LineCommand
    {
        QPushButton* button;
        Command command;
        bool savesItem;
    };
    const EntityKind part = EntityKind::PartLine;
    const EntityKind service = EntityKind::ServiceLine;
    // Add and edit save the item first, so a new item has its number before its line asks for it;
    // a delete skips that save and goes straight to the host.
    const LineCommand commands[] = {
        {parts.add, {part, Action::Add}, true},         {parts.edit, {part, Action::Edit}, true},
        {parts.remove, {part, Action::Delete}, false},  {services.add, {service, Action::Add}, true},
        {services.edit, {service, Action::Edit}, true}, {services.remove, {service, Action::Delete}, false},
    };
    for (const LineCommand& c : commands) {
        // The guard is named from the dialog's object name, the button's object name and "Click",
        // joined as "dialog.TeButton1Click" for the parts add button.
        connect(c.button, &QPushButton::clicked, this,
                tk::ui::guardedAt(
                    [this, c] {
                        // The command is captured by value, since the local array is gone when the
                        // button is clicked.
                        if (c.savesItem)
                            SaveItemThen(c.command);
                        else
                            host().run(c.command);
                    },
                    objectName() + "." + c.button->objectName() + "Click"));
    }
    return m_lineTabs;
}

void Tform_caditemorder::LoadItemLines()
{
    // A new item has no number yet and shows no lines.
    const int order = dataSet().value(QStringLiteral("C_CodOrder")).toInt();
    const int item = dataSet().value(QStringLiteral("C_SeqItem")).toInt();
    // Each line dataset is closed, the data module selects the lines of this order and item, and
    // the dataset is opened again to load them; services then follow the same three steps.
    auto& suplies = m_taskarions.cds_suplies();
    suplies.close();
    m_geral.Selecionar_Suplies(order, item);
    suplies.open();
    auto& services = m_taskarions.cds_workservices();
    services.close();
    m_geral.Selecionar_items_servico(order, item);
    services.open();
    // Focus starts on the description, and the parts page is shown first, whichever page was open
    // last time.
    m_description->setFocus();
    m_lineTabs->setCurrentIndex(0);
}

void Tform_caditemorder::SaveItem() { saveUnderEditRight(); }

void Tform_caditemorder::CancelItemEdit() { cancelRow(); }

void Tform_caditemorder::SaveItemThen(Command command)
{
    // A refused save ends the command here, with its message.
    SaveItem();
    // Reached only when the save went through, so an added line finds the item's number.
    host().run(command);
}

} // namespace tk::client
