// The lists of what the business sells and keeps: parts and their categories, services, travel rates,
// contracts and the companies.
#include "client/lists/listcolumns.h"
#include "client/lists/listdescriptions.h"
#include "client/lists/listshost.h"

namespace tk::client::lists {

using tk::ui::ListFormDescription;
using Load = ListFormDescription::Load;

// partListForm adds the "Add" and "remove" stock commands to this description. The Category column
// looks up C_CodCatego in the host's category list, keyed by C_CodCategoPart and showing
// C_Categoria. Those are the same code and name fields as the category list below. The column gets
// the list's address, so the host's data set must outlive the grid. sortColumn 0 is the Code
// column.
ListFormDescription Form_Search_part(ListsHost& host)
{
    return {.objectName = "Form_Search_part",
            .caption = "Parts",
            .tabCaption = "Parts List",
            .maintenanceCaption = "Part Maintenance",
            .selectCaption = "&Select Part",
            .size = kListSize,
            .columns = {text("C_CodPart", "Code"), text("C_Description", "Description"), money("C_Custo", "Cost"),
                        money("C_Varejo", "Retail"), text("C_detalhe", "Part Details"),
                        yesNoPicture("C_Ativo", "Active", host.ImageList_ativado()), text("C_Quantidade", "Balance"),
                        text("C_CodFornecedor", "Vendor Code"),
                        lookUp("C_CodCatego", "Category", host.cds_Categopart(), "C_CodCategoPart", "C_Categoria")},
            .codeField = "C_CodPart",
            .nameField = "C_Description",
            .sortColumn = 0,
            .groupByBox = true,
            .className = "TForm_Search_part"};
}

// The part category list. Its code and name fields are the key and the shown name of the part
// list's Category look-up. It shares the part list's tab caption.
ListFormDescription Form_Search_categopart()
{
    return {
        .objectName = "Form_Search_categopart",
        .caption = "Parts Category",
        .tabCaption = "Parts List",
        .maintenanceCaption = "Part Category Maintenance",
        .selectCaption = "&Select",
        .size = kListSize,
        .columns = {text("C_CodCategoPart", "Code"), text("C_Categoria", "Category"), text("C_Information", "Detail")},
        .codeField = "C_CodCategoPart",
        .nameField = "C_Categoria",
        .className = "TForm_Search_categopart"};
}

ListFormDescription Form_Search_Services(ListsHost& host)
{
    // The pictures are fetched once and shared by both Yes/No columns below.
    const QList<QIcon> pictures = host.ImageList_ativado();
    // Asks for Load::OpenIfClosed, whereas the part, category, travel rate and company lists leave
    // the description's default load.
    return {.objectName = "Form_Search_Services",
            .caption = "Services",
            .tabCaption = "Services",
            .maintenanceCaption = "Service Maintenance",
            .selectCaption = "&Select Service",
            .size = kListSize,
            .columns = {text("C_CodService", "Code"), text("C_Descricao", "Description"),
                        money("C_ValorCobrado", "Retail"), money("C_Custo", "Cust"),
                        yesNoPicture("C_CobradoPorHora", "Not Flate Charge", pictures),
                        yesNoPicture("C_Ativo", "Actived", pictures)},
            .codeField = "C_CodService",
            .nameField = "C_Descricao",
            .load = Load::OpenIfClosed,
            .className = "TForm_Search_Services"};
}

// Shaped like the services list: two money columns, then two Yes/No picture columns over one
// shared picture list. Its load is left at the default.
ListFormDescription Form_Search_TravelRates(ListsHost& host)
{
    const QList<QIcon> pictures = host.ImageList_ativado();
    return {.objectName = "Form_Search_TravelRates",
            .caption = "Travel Rates",
            .tabCaption = "Travel Rates List",
            .maintenanceCaption = "Travel Rate Maintenance",
            .selectCaption = "&Select",
            .size = kListSize,
            .columns = {text("C_CodTravelRate", "Code"), text("C_Description", "Description"),
                        money("C_Valorporhora", "Rate / Charge"), money("C_custo", "Cost"),
                        yesNoPicture("C_naoCobradoporhora", "Flate Charge", pictures),
                        yesNoPicture("C_ativo", "Active rate", pictures)},
            .codeField = "C_CodTravelRate",
            .nameField = "C_Description",
            .className = "TForm_Search_TravelRates"};
}

// The three hidden columns carry the deletion fields without showing them. c_codcontrato and
// c_contrato are also the key and shown name of the contact list's Contract look-up.
ListFormDescription Form_Search_Contrato()
{
    return {.objectName = "Form_Search_Contrato",
            .caption = "Contracts",
            .tabCaption = "Contract List",
            .maintenanceCaption = "Contract Maintenance",
            .selectCaption = "&Select",
            .size = kListSize,
            .columns = {text("c_codcontrato", "Code"), text("c_contrato", "Contract Name"),
                        text("c_termoscontrato", "Terms"), hidden("c_excluido"), hidden("c_dataexcluido"),
                        hidden("c_codusuexcluido")},
            .codeField = "c_codcontrato",
            .nameField = "c_contrato",
            .load = Load::OpenIfClosed,
            .className = "TForm_Search_Contrato"};
}

// The code is hidden, so the user sees the company name first. C_CodEmp is still the field that
// ActivateCompany reads from the current row.
ListFormDescription Form_Search_Corporate(ListsHost& host)
{
    return {.objectName = "Form_Search_Corporate",
            .caption = "Company Details",
            .tabCaption = "Details",
            .maintenanceCaption = "Company Maintenance",
            .selectCaption = "&Select",
            .size = kListSize,
            .columns = {hidden("C_CodEmp"),
                        text("C_Empresa", "Company Name"),
                        text("C_Details", "Details"),
                        {GridColumn::picture("C_logo", "Logo")},
                        yesNoPicture("C_ativa", "Active", host.ImageList_ativado())},
            .codeField = "C_CodEmp",
            .nameField = "C_Empresa",
            .className = "TForm_Search_Corporate"};
}

} // namespace tk::client::lists
