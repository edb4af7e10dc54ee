/*
 * Describes the registered-computers list: the code and last-update columns are hidden, and only
 * the name column shows, at a width the caller chooses. The host constructor sends the list's add,
 * edit and delete actions to the host and uses the server's width.
 */
#include "shared/form_search_pcs.h"

#include "shared/computershost.h"

namespace tk::shared {

using tk::dataset::GridColumn;
using tk::ui::DataGridColumn;

namespace {

DataGridColumn hiddenColumn(const QString& field, const QString& caption, int width)
{
    DataGridColumn c(GridColumn::plain(field, caption), width);
    c.visible = false;
    return c;
}

} // namespace

tk::ui::ListFormDescription TForm_Search_Pcs::description(int nameWidth)
{
    tk::ui::ListFormDescription d{
        QStringLiteral("Form_Search_Pcs"),
        QStringLiteral("Registered Computers"),
        QStringLiteral("Computers"),
        QStringLiteral("Computers Maintenance"),
        QStringLiteral("Select"),
        QSize(691, 505),
        {hiddenColumn(QStringLiteral("C_CodPc"), QStringLiteral("Code"), 75),
         DataGridColumn(GridColumn::plain(QStringLiteral("C_NomePc"), QStringLiteral("Computer Name")), nameWidth),
         hiddenColumn(QStringLiteral("C_UltimaAtu"), QString(), 0)},
        QStringLiteral("C_CodPc"),
        QStringLiteral("C_NomePc")};
    // Index 1 is C_NomePc, the only visible column; index 0 would search on the hidden code.
    d.searchColumn = 1;
    return d;
}

TForm_Search_Pcs::TForm_Search_Pcs(ComputersHost& host, QWidget* parent)
    : TForm_Search_Pcs(
        host.ComputersDataSet(),
        {[&host] { host.AddComputer(); }, [&host] { host.EditComputer(); }, [&host] { host.DeleteComputer(); }, {}},
        kServerNameWidth, parent)
{
}

TForm_Search_Pcs::TForm_Search_Pcs(tk::dataset::ClientDataSet& pcs, tk::ui::ListActions actions, int nameWidth,
                                   QWidget* parent)
    : ListForm(pcs, description(nameWidth), std::move(actions), parent)
{
}

} // namespace tk::shared
