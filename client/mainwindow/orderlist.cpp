#include "client/mainwindow/orderlist.h"

#include "client/datamodules/dtm_taskarions.h"
#include "client/mainwindow/pictures.h"

namespace tk::client {

using tk::dataset::GridColumn;
using tk::dataset::PictureItem;
using tk::ui::DataGridColumn;

QList<DataGridColumn> orderListColumns(TDtm_Taskarions& taskarions)
{
    const QList<PictureItem> scheduled{{true, 0, {}}, {false, 1, {}}};
    const QList<PictureItem> priority{
        {1, 0, QStringLiteral("Medium")}, {2, 1, QStringLiteral("Hight")}, {0, 2, QStringLiteral("Low")}};
    return {
        DataGridColumn(GridColumn::plain(QStringLiteral("C_CodWork"), QStringLiteral("Taskarion"))),
        DataGridColumn(GridColumn::plain(QStringLiteral("C_DataReg"), QStringLiteral("Entry Date"))),
        DataGridColumn::hidden(QStringLiteral("C_CodCli")),
        DataGridColumn(GridColumn::plain(QStringLiteral("C_ShortDescription"), QStringLiteral("Description"))),
        DataGridColumn(GridColumn::lookUp(QStringLiteral("C_Categoria"), QStringLiteral("Category"),
                                          &taskarions.cds_categoria(), QStringLiteral("C_codcatego"),
                                          QStringLiteral("C_categoria"))),
        DataGridColumn(GridColumn::lookUp(QStringLiteral("C_Status"), QStringLiteral("Status"),
                                          &taskarions.cds_status(), QStringLiteral("C_codstatus"),
                                          QStringLiteral("C_nome"))),
        DataGridColumn(GridColumn::plain(QStringLiteral("C_Nome"), QStringLiteral("Client"))),
        DataGridColumn(GridColumn::picture(QStringLiteral("C_Agendado"), QStringLiteral("Scheduled"),
                                           Pictures::ativado(), scheduled)),
        DataGridColumn(
            GridColumn::plain(QStringLiteral("C_StartDateTime"), QStringLiteral("Start Date and Time Schedule"))),
        DataGridColumn(GridColumn::plain(QStringLiteral("C_EndDateTime"), QStringLiteral("End Date Time schedule"))),
        DataGridColumn::hidden(QStringLiteral("C_RespTecnico")),
        DataGridColumn(GridColumn::pictureText(QStringLiteral("C_prioridade"), QStringLiteral("Priority"),
                                               Pictures::priority(), priority)),
        DataGridColumn::hidden(QStringLiteral("C_SeqItens")),
        DataGridColumn::hidden(QStringLiteral("C_SeqHist")),
    };
}

} // namespace tk::client
