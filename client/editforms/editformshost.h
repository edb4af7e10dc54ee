#pragma once

#include "platform/ui/forms/fielddescription.h"

#include <QString>
#include <functional>

namespace tk::dataset {
class ClientDataSet;
}

namespace tk::client {

// What the master-data, user and user-type edit forms reach outside themselves: the lists their
// look-up boxes show, the program's commands they run and the server calls they make.
struct EditFormsHost
{
    tk::dataset::ClientDataSet* partCategories = nullptr; // cds_Categopart
    tk::dataset::ClientDataSet* vendors = nullptr; // cds_vendors
    tk::dataset::ClientDataSet* contracts = nullptr; // cds_contracts
    tk::dataset::ClientDataSet* countries = nullptr; // cds_paises
    tk::dataset::ClientDataSet* userTypes = nullptr; // cds_tipusu

    std::function<void()> addPartCategory;
    std::function<void()> addVendor;
    // The technician list in pick mode.
    std::function<tk::ui::CodeBoxSource::Pick()> pickTechnician;
    std::function<QString(int code)> technicianName; // Selecionar_nome_tecnico
    std::function<bool(const QString& user)> userExists; // Existe_Usuario
    std::function<bool(const QString& user, int code)> userExistsChanging; // Existe_Usuario_alterando
};

} // namespace tk::client
