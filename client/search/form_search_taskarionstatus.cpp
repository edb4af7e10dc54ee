/*
 * Lists the open and close events of one work order from cds_taskarionstatus, and opens the list
 * of parts the current event took. ShowUpdatedParts reads the event's order and sequence keys and
 * has the server select cds_histclosework for them. It then runs TForm_search_histclosework
 * modally over the same window, with the same host and data modules. The header button, a row
 * activation, Return and Enter all end in that one click.
 */
#include "client/search/form_search_taskarionstatus.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/search/form_search_histclosework.h"

#include "platform/ui/grid/datagrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/keypreview.h"
#include "platform/ui/modal.h"

#include <QKeyEvent>
#include <QPushButton>

namespace tk::client {

using tk::dataset::GridColumn;
using tk::ui::DataGridColumn;

namespace {

// Sort column 2 is C_DataReg, counting the hidden C_CodOrder at 0. The User column looks each
// C_CodUsu up in cds_users and shows its C_Nome; SupplyGridForm opens cds_users on show.
SupplyGridForm::Layout eventsLayout(TDtm_Taskarions& taskarions)
{
    return {
        QStringLiteral("Form_search_taskarionstatus"),
        QStringLiteral("Supply Management by Taskarion"),
        QStringLiteral("Management"),
        QStringLiteral("Maintenance"),
        {DataGridColumn::hidden(QStringLiteral("C_CodOrder")),
         flagColumn(QStringLiteral("C_Aberta"), QStringLiteral("Status"),
                    QStringLiteral("Don't has been changed supply"),
                    QStringLiteral("Already it was deducted of the supply")),
         DataGridColumn(GridColumn::plain(QStringLiteral("C_DataReg"), QStringLiteral("Register Date"))),
         DataGridColumn(GridColumn::lookUp(QStringLiteral("C_CodUsu"), QStringLiteral("User"), &taskarions.cds_users(),
                                           QStringLiteral("C_CodUsu"), QStringLiteral("C_Nome"))),
         DataGridColumn::hidden(QStringLiteral("C_SeqReg")), DataGridColumn::hidden(QStringLiteral("C_SeqItemRefund"))},
        2};
}

} // namespace

TForm_search_taskarionstatus::TForm_search_taskarionstatus(SearchHost& host, TDtm_geral& geral,
                                                           TDtm_Taskarions& taskarions, QWidget& window)
    : SupplyGridForm(host, taskarions, taskarions.cds_taskarionstatus(), eventsLayout(taskarions), window)
    , m_host(host)
    , m_window(window)
    , m_geral(geral)
    , m_taskarions(taskarions)
{
    QPushButton* view = addHeaderButton("TeButton7", QStringLiteral("View Items updated"));
    connect(view, &QPushButton::clicked, this,
            tk::ui::guarded(this, &TForm_search_taskarionstatus::ShowUpdatedParts,
                            "TForm_search_taskarionstatus.TeButton7Click"));
    grid()->setPassThroughKeys({Qt::Key_Enter});
    // A row activation clicks the button rather than calling the handler, so it runs through the
    // same guarded slot.
    connect(grid(), &tk::ui::DataGrid::rowActivated, view, &QPushButton::click);
    // Return or Enter anywhere on the form clicks the button. Returning false lets the focused
    // widget have the key as well.
    new tk::ui::KeyPreview(*this, [view](const QKeyEvent& key) {
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
            view->click();
        return false;
    });
}

void TForm_search_taskarionstatus::ShowUpdatedParts()
{
    auto& events = m_taskarions.cds_taskarionstatus();
    const int order = events.value(QStringLiteral("C_CodOrder")).toInt();
    // C_SeqReg, the event's own sequence, is what the server calls below take as the close number.
    const int close = events.value(QStringLiteral("C_SeqReg")).toInt();
    m_geral.Verificar_se_correto_Seqhistrefund(order, close);
    // The current row is re-read only when there is one. An empty list still goes on to an empty
    // parts list.
    if (!events.isEmpty())
        events.refreshRecord();
    auto& parts = m_taskarions.cds_histclosework();
    // Close, select on the server, then open: the selection is made while the set is closed, so
    // opening fetches this event's parts rather than those shown last.
    parts.close();
    m_geral.Selecionar_items_atualizados_no_estoque(order, close);
    parts.open();
    // Made with new; SupplyGridForm sets WA_DeleteOnClose, so the form deletes itself when closed.
    tk::ui::runModal(*new TForm_search_histclosework(m_host, m_geral, m_taskarions, m_window));
}

} // namespace tk::client
