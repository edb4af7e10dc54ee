// The lists of people and their companies: clients, technicians, users, user types, vendors.
#include "client/lists/listcolumns.h"
#include "client/lists/listdescriptions.h"
#include "client/lists/listshost.h"

namespace tk::client::lists {

using tk::ui::ListFormDescription;
using Load = ListFormDescription::Load;

// The client list. Two columns are look-ups into host lists: country codes shown as the Nome of
// cds_paises, and contract codes shown as c_contrato through c_codcontrato. Those are the contract
// list's own code and name fields. c_preferredtech is carried but hidden. C_CodCli is the code the
// Print Contact command reads from the current row. The grid shows the columns in this order.
ListFormDescription Form_Search_Contact(ListsHost& host)
{
    return {.objectName = "Form_Search_Contact",
            .caption = "Search Contact",
            .tabCaption = "Contacts",
            .maintenanceCaption = "Contact Maintenance",
            .selectCaption = "&Select Contact",
            .size = kListSize,
            .columns = {text("C_CodCli", "Code"),
                        text("C_Nome", "Name"),
                        text("C_FirstName", "First Name"),
                        text("C_LastName", "Last Name"),
                        text("C_mailing", "Mailing"),
                        text("C_Street", "Street Address"),
                        text("C_Cidade", "City"),
                        text("C_estado", "State"),
                        text("C_zipcode", "Zip Code"),
                        lookUp("C_country", "Country", host.cds_paises(), "Code", "Nome"),
                        text("c_phone1", "Phone 1"),
                        text("C_extension", "Extension"),
                        text("c_fax", "Fax"),
                        text("c_phone2", "Phone 2"),
                        text("c_phone3", "Phone 3"),
                        text("c_email", "Email"),
                        text("c_technotes", "Tech notes"),
                        text("c_generalnotes", "General notes"),
                        hidden("c_preferredtech"),
                        lookUp("c_contract", "Contract", host.cds_contracts(), "c_codcontrato", "c_contrato")},
            .codeField = "C_CodCli",
            .nameField = "C_Nome",
            .className = "TForm_Search_Contact"};
}

// Unlike the contact list, country and the active flag are plain text here, not a look-up or a
// picture. The three hidden columns carry the deletion fields, as on the contract list, and the
// list asks for Load::OpenIfClosed.
ListFormDescription Form_Search_Tech()
{
    return {.objectName = "Form_Search_Tech",
            .caption = "Search Technician",
            .tabCaption = "Technician",
            .maintenanceCaption = "Technician Maintenance",
            .selectCaption = "&Select Technician",
            .size = kListSize,
            .columns = {text("C_Codtech", "Code"), text("c_active", "Actived"), text("C_Nome", "Nome"),
                        text("C_FirstName", "First Name"), text("C_LastName", "Last Name"),
                        text("C_mailing", "Mailing Address"), text("C_Street", "Street Address"),
                        text("C_Cidade", "City"), text("C_estado", "State"), text("C_zipcode", "ZipCode"),
                        text("C_country", "Country"), text("c_phone1", "Phone"), text("c_fax", "Fax"),
                        text("c_email", "Email"), hidden("c_excluido"), hidden("c_Dataexcluido"),
                        hidden("c_codusuexcluido")},
            .codeField = "C_Codtech",
            .nameField = "C_Nome",
            .load = Load::OpenIfClosed,
            .className = "TForm_Search_Tech"};
}

// No password column: no password leaves the server.
ListFormDescription Form_Search_users()
{
    // The user type column shows the raw value of C_Tipousu, with no look-up into the user type
    // list. C_Excluido is the only hidden column.
    return {.objectName = "Form_Search_users",
            .caption = "Search Users",
            .tabCaption = "Users",
            .maintenanceCaption = "Users Maintenance",
            .selectCaption = "&Select",
            .size = kListSize,
            .columns = {text("C_CodUsu", "Code"), text("C_Nome", "Name"), text("C_Username", "Username"),
                        text("C_Tipousu", "User Type"), hidden("C_Excluido")},
            .codeField = "C_CodUsu",
            .nameField = "C_Nome",
            .className = "TForm_Search_users"};
}

ListFormDescription Form_Search_TipUsu()
{
    // sortColumn 0 sorts by the code. Three hidden columns carry the deletion fields.
    return {.objectName = "Form_Search_TipUsu",
            .caption = "Users Type",
            .tabCaption = "User Type List",
            .maintenanceCaption = "User Type Maintenance",
            .selectCaption = "&Select",
            .size = kListSize,
            .columns = {text("C_CodTipUsu", "Code"), text("C_TipoUsu", "User Type"), hidden("C_Excluido"),
                        hidden("c_Dataexcluido"), hidden("c_codusuexcluido")},
            .codeField = "C_CodTipUsu",
            .nameField = "C_TipoUsu",
            .sortColumn = 0,
            .className = "TForm_Search_TipUsu"};
}

ListFormDescription Form_Search_vendors()
{
    // The vendor list: all nine columns are visible text and it sets no sort column or load.
    return {.objectName = "Form_Search_vendors",
            .caption = "Vendors",
            .tabCaption = "Vendors List",
            .maintenanceCaption = "Vendor Maintenance",
            .selectCaption = "&Select",
            .size = kListSize,
            .columns = {text("C_CodVendor", "Code"), text("C_CompName", "Company Name"),
                        text("C_ContactName", "Contact Name"), text("C_Phone", "Phone"), text("C_Fax", "Fax"),
                        text("C_email", "Email"), text("c_site", "Website"), text("c_address", "Address"),
                        text("c_detail", "Details")},
            .codeField = "C_CodVendor",
            .nameField = "C_CompName",
            .className = "TForm_Search_vendors"};
}

} // namespace tk::client::lists
