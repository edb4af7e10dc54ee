// The main window as the lists' host: its rights check, the signed-in user and the server calls of
// the lists' own commands.
#include "client/mainwindow/form_principal.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"
#include "client/mainwindow/pictures.h"

#include <stdexcept>

namespace tk::client {

void TForm_Principal::DemandRight(const QString& right) { demand(right); }

int TForm_Principal::CurrentUserCode() const { return m_geral.CurrentUserCode(); }

void TForm_Principal::Registrar_historico_part(int CodPart, double Quantidade, int tipomov, const QString& descri,
                                               int CodUsu)
{
    m_geral.Registrar_historico_part(CodPart, Quantidade, tipomov, descri, CodUsu);
}

void TForm_Principal::Aumentar_estoque(double Quantidade, int CodPart)
{
    m_geral.Aumentar_estoque(Quantidade, CodPart);
}

void TForm_Principal::Diminuir_estoque(double Quantidade, int CodPart)
{
    m_geral.Diminuir_estoque(Quantidade, CodPart);
}

void TForm_Principal::Ativar_empresa_selecionada(int CodEmp) { m_geral.Ativar_empresa_selecionada(CodEmp); }

// A window made without the report module (as in some tests) shows the button disabled.
bool TForm_Principal::CanPrintContact() const { return m_reports != nullptr; }

tk::dataset::ClientDataSet& TForm_Principal::cds_paises() { return m_geral.cds_paises(); }

tk::dataset::ClientDataSet& TForm_Principal::cds_contracts() { return m_taskarions.cds_contracts(); }

tk::dataset::ClientDataSet& TForm_Principal::cds_Categopart() { return m_taskarions.cds_Categopart(); }

QList<QIcon> TForm_Principal::ImageList_ativado() const { return Pictures::ativado(); }

} // namespace tk::client
