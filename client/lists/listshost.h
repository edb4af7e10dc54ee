#pragma once

#include <QIcon>
#include <QList>
#include <QString>

namespace tk::dataset {
class ClientDataSet;
}

namespace tk::client {

// What the lists need of the program around them: its rights check, the signed-in user, the server
// calls of their own commands, the shared look-up lists and pictures.
class ListsHost
{
public:
    virtual ~ListsHost() = default;

    // Returns when the current user type holds the right; else "Access denied! Contact
    // administrator" and a silent abort.
    virtual void DemandRight(const QString& right) = 0;
    virtual int CurrentUserCode() const = 0;

    virtual void Registrar_historico_part(int CodPart, double Quantidade, int tipomov, const QString& descri,
                                          int CodUsu) = 0;
    virtual void Aumentar_estoque(double Quantidade, int CodPart) = 0;
    virtual void Diminuir_estoque(double Quantidade, int CodPart) = 0;
    virtual void Ativar_empresa_selecionada(int CodEmp) = 0;

    // The client report of one client on the screen; false where the program cannot print it.
    virtual bool CanPrintContact() const = 0;
    virtual void PrintContact(int clientCode) = 0;

    // Look-up lists of the grids: countries (Code, Nome), contracts, part categories.
    virtual tk::dataset::ClientDataSet& cds_paises() = 0;
    virtual tk::dataset::ClientDataSet& cds_contracts() = 0;
    virtual tk::dataset::ClientDataSet& cds_Categopart() = 0;
    // Active or not: picture 0 for true, 1 for false.
    virtual QList<QIcon> ImageList_ativado() const = 0;
};

} // namespace tk::client
