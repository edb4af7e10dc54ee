#pragma once

class QWidget;

namespace tk::dataset {
class ClientDataSet;
}

namespace tk::shared {

// What the registered-computers forms need of the program that carries them: its dataset of
// computers (fields C_CodPc, C_NomePc, C_UltimaAtu; it gives a new row its code when posting) and
// the operations of its main window that change it. The server implements it over its own table,
// the client over the server's provider.
class ComputersHost
{
public:
    virtual tk::dataset::ClientDataSet& ComputersDataSet() = 0;
    // The window the forms are centred on.
    virtual QWidget* HostWindow() = 0;
    virtual void AddComputer() = 0;
    virtual void EditComputer() = 0;
    virtual void DeleteComputer() = 0;

protected:
    ~ComputersHost() = default;
};

} // namespace tk::shared
