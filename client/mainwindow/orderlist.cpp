/*
 * Builds the work-order grid's columns in display order. Plain columns show the stored value;
 * lookUp columns show a name from the category or status dataset in place of the stored code; the
 * picture columns map each stored value to a picture, and for priority also a text. The client
 * code, technician and two sequence columns are in the list but hidden. Every shown column except
 * status gets a header picture through the pictured lambda.
 */
#include "client/mainwindow/orderlist.h"

#include "client/datamodules/dtm_taskarions.h"
#include "client/forms/pictures.h"

namespace tk::client {

using tk::dataset::GridColumn;
using tk::dataset::PictureItem;
using tk::ui::DataGridColumn;

QList<DataGridColumn> orderListColumns(TDtm_Taskarions& taskarions)
{
    // The scheduled flag: true shows picture 0 of the list passed with it, false shows picture 1.
    const QList<PictureItem> scheduled{{true, 0, {}}, {false, 1, {}}};
    // Each entry pairs a stored priority with a picture index and a text, so a stored 2 shows
    // "Hight" with picture 1, as the form test expects; the entries need not be in value order.
    const QList<PictureItem> priority{
        {1, 0, QStringLiteral("Medium")}, {2, 1, QStringLiteral("Hight")}, {0, 2, QStringLiteral("Low")}};
    // Every shown column but the status carries a picture in its header.
    auto pictured = [](GridColumn column, const QIcon& picture) { return DataGridColumn(column, 0, {}, picture); };
    // Hidden columns keep their place in this order; the form test checks that C_CodCli is hidden.
    return {
        pictured(GridColumn::plain(QStringLiteral("C_CodWork"), QStringLiteral("Taskarion")), Pictures::numberColumn()),
        pictured(GridColumn::plain(QStringLiteral("C_DataReg"), QStringLiteral("Entry Date")), Pictures::dateColumn()),
        DataGridColumn::hidden(QStringLiteral("C_CodCli")),
        pictured(GridColumn::plain(QStringLiteral("C_ShortDescription"), QStringLiteral("Description")),
                 Pictures::textColumn()),
        pictured(GridColumn::lookUp(QStringLiteral("C_Categoria"), QStringLiteral("Category"),
                                    &taskarions.cds_categoria(), QStringLiteral("C_codcatego"),
                                    QStringLiteral("C_categoria")),
                 Pictures::categoryColumn()),
        DataGridColumn(GridColumn::lookUp(QStringLiteral("C_Status"), QStringLiteral("Status"),
                                          &taskarions.cds_status(), QStringLiteral("C_codstatus"),
                                          QStringLiteral("C_nome"))),
        pictured(GridColumn::plain(QStringLiteral("C_Nome"), QStringLiteral("Client")), Pictures::clientColumn()),
        pictured(GridColumn::picture(QStringLiteral("C_Agendado"), QStringLiteral("Scheduled"), Pictures::ativado(),
                                     scheduled),
                 Pictures::scheduledColumn()),
        pictured(GridColumn::plain(QStringLiteral("C_StartDateTime"), QStringLiteral("Start Date and Time Schedule")),
                 Pictures::dateColumn()),
        pictured(GridColumn::plain(QStringLiteral("C_EndDateTime"), QStringLiteral("End Date Time schedule")),
                 Pictures::dateColumn()),
        DataGridColumn::hidden(QStringLiteral("C_RespTecnico")),
        pictured(GridColumn::pictureText(QStringLiteral("C_prioridade"), QStringLiteral("Priority"),
                                         Pictures::priority(), priority),
                 Pictures::priorityColumn()),
        DataGridColumn::hidden(QStringLiteral("C_SeqItens")),
        DataGridColumn::hidden(QStringLiteral("C_SeqHist")),
    };
}

} // namespace tk::client
