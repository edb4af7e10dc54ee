/*
 * Lists the parts one supply close took and gives them back to stock, one or all, through
 * TDtm_geral's server calls. The grid and both handlers share cds_histclosework, which the opener
 * has already filled. Each handler checks in a fixed order: first that rows exist, then that the
 * current row is not yet returned, then it calls returnCurrent. A failed check shows its message
 * and aborts silently, so nothing after it in that handler runs.
 */
#include "client/search/form_search_histclosework.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"

#include "platform/ui/guard.h"
#include "platform/ui/silentabort.h"

#include <QPushButton>

namespace tk::client {

using tk::dataset::GridColumn;
using tk::ui::DataGridColumn;

namespace {

// Column indexes count hidden columns too. Sort column 7 is C_DataReg (0 C_CodOrder, 1 C_CodFecha,
// 2 C_CodPart … 6 C_CodUsu), so parts sort by register date, ascending.
SupplyGridForm::Layout partsLayout()
{
    auto plain = [](const char* field, const char* caption) {
        return DataGridColumn(GridColumn::plain(QLatin1String(field), QLatin1String(caption)));
    };
    return {QStringLiteral("Form_search_histclosework"),
            QStringLiteral("Update parts on Supply"),
            QStringLiteral("View Parts"),
            QStringLiteral("Return Supply Maintenance"),
            {DataGridColumn::hidden(QStringLiteral("C_CodOrder")), DataGridColumn::hidden(QStringLiteral("C_CodFecha")),
             plain("C_CodPart", "Part Code"), plain("C_Qtde", "Amount"), plain("C_QtdeAntes", "Supply Before Update"),
             plain("C_QtdeApos", "Supply After Update"), DataGridColumn::hidden(QStringLiteral("C_CodUsu")),
             plain("C_DataReg", "Register Date"),
             flagColumn(QStringLiteral("C_refunded"), QStringLiteral("Returned"),
                        QStringLiteral("Part already returned for the supply"),
                        QStringLiteral("Not returned for the supply")),
             plain("C_DateRefund", "Returned Date"), DataGridColumn::hidden(QStringLiteral("C_SeqItemRefund"))},
            7};
}

} // namespace

TForm_search_histclosework::TForm_search_histclosework(SearchHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions,
                                                       QWidget& window)
    : SupplyGridForm(host, taskarions, taskarions.cds_histclosework(), partsLayout(), window)
    , m_geral(geral)
    , m_taskarions(taskarions)
{
    // Header buttons line up in the order they are added, so "Return selected" comes first.
    QPushButton* selected = addHeaderButton("TeButton2", QStringLiteral("Return selected for the supply"));
    QPushButton* all = addHeaderButton("TeButton1", QStringLiteral("Return all for the supply"));
    // Each click runs under guarded with its own name, so the silent abort of a failed check ends
    // only that click.
    connect(selected, &QPushButton::clicked, this,
            tk::ui::guarded(this, &TForm_search_histclosework::ReturnSelectedPart,
                            "TForm_search_histclosework.TeButton2Click"));
    connect(all, &QPushButton::clicked, this,
            tk::ui::guarded(this, &TForm_search_histclosework::ReturnAllParts,
                            "TForm_search_histclosework.TeButton1Click"));
}

void TForm_search_histclosework::requireRows()
{
    // A non-empty list passes without a word. An empty one shows the message below and stops the
    // handler before any row value is read.
    if (!m_taskarions.cds_histclosework().isEmpty())
        return;
    m_geral.TeMessage(QStringLiteral("There is no part to return!"), tk::ui::MessageType::Information);
    tk::ui::abortSilently();
}

void TForm_search_histclosework::requireNotReturned()
{
    auto& parts = m_taskarions.cds_histclosework();
    parts.refreshRecord();
    // C_refunded is the Boolean the "Returned" column pictures. A true value after the re-read
    // stops the handler here.
    if (!parts.value(QStringLiteral("C_refunded")).toBool())
        return;
    m_geral.TeMessage(QStringLiteral("The selected part already returned!"), tk::ui::MessageType::Information);
    tk::ui::abortSilently();
}

bool TForm_search_histclosework::returnCurrent()
{
    auto& parts = m_taskarions.cds_histclosework();
    // The three keys identify one part line of one close. They come from the current row, so the
    // cursor must sit on the row to give back.
    const int order = parts.value(QStringLiteral("C_codorder")).toInt();
    const int close = parts.value(QStringLiteral("C_CodFecha")).toInt();
    const int row = parts.value(QStringLiteral("C_seqitemrefund")).toInt();
    // A part deleted since the update takes nothing back, without a word.
    if (!m_geral.Possivel_Refundar(order, close, row))
        return false;
    // Reached only when Possivel_Refundar agreed. The grid is not refreshed here; each caller
    // decides when.
    m_geral.Refundar(order, close, row);
    return true;
}

void TForm_search_histclosework::ReturnSelectedPart()
{
    // Order matters: requireNotReturned reads the current row, which is only meaningful once
    // requireRows has ruled out an empty list.
    requireRows();
    requireNotReturned();
    // When nothing was given back, the list is left as it was, with no server re-read.
    if (returnCurrent())
        m_taskarions.cds_histclosework().refresh();
}

void TForm_search_histclosework::ReturnAllParts()
{
    requireRows();
    auto& parts = m_taskarions.cds_histclosework();
    // The walk starts at the first row. A part already returned aborts it at that row, so rows
    // returned before it stay returned and the refresh below does not run.
    for (parts.first(); !parts.eof(); parts.next()) {
        requireNotReturned();
        returnCurrent();
    }
    // A single refresh after the whole walk brings the new flags and dates into the grid.
    parts.refresh();
}

} // namespace tk::client
