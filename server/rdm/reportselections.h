#pragma once

#include "platform/db/query.h"

#include <QDateTime>

namespace tk::server {

// The report selections of one connection: which work orders and which stock movements its next
// fetch of the report providers delivers.
class ReportSelections
{
public:
    ReportSelections(tk::db::Query& orders, tk::db::Query& movements);

    void Selecionar_rel_Taskarion(int CodOrder);
    void Imprimir_ordens_todas();
    void Imprimir_ordens_entre_Datas(const QDateTime& dataini, const QDateTime& datafim);
    void Imprimir_ordens_por_status(int Status);
    void Impimir_mov_entre_Datas(const QDateTime& dataini, const QDateTime& datafim);

private:
    tk::db::Query& m_orders; // dsp_r_taskarions's
    tk::db::Query& m_movements; // dsp_r_histpart's
};

} // namespace tk::server
