#include "client/editforms/masterforms.h"

#include "platform/ui/forms/applyupdates.h"

#include "platform/dataset/clientdataset.h"

namespace tk::client {

using tk::dataset::ClientDataSet;
using tk::ui::EditFormDescription;
using tk::ui::EditorKind;
using tk::ui::FieldDescription;
using tk::ui::LookUpSource;

namespace {

// Every form's first text box carries this name; the form focuses it when shown.
const QString kFirst = QStringLiteral("cxDBTextEdit1");

FieldDescription text(const char* field, const char* caption, const QString& objectName = {})
{
    return {QString::fromLatin1(field), QString::fromLatin1(caption), EditorKind::Line, 0, objectName};
}

FieldDescription memo(const char* field, const char* caption)
{
    return {QString::fromLatin1(field), QString::fromLatin1(caption), EditorKind::Memo};
}

FieldDescription check(const char* field, const char* caption)
{
    return {QString::fromLatin1(field), QString::fromLatin1(caption), EditorKind::Check};
}

FieldDescription lookUp(const char* field, const char* caption, ClientDataSet* list, const char* key, const char* shown,
                        const char* objectName)
{
    return FieldDescription::lookUpList(QString::fromLatin1(field), QString::fromLatin1(caption),
                                        LookUpSource{list, QString::fromLatin1(key), QString::fromLatin1(shown)},
                                        QString::fromLatin1(objectName));
}

FieldDescription country(const EditFormsHost& host)
{
    return lookUp("C_country", "Country:", host.countries, "Code", "Nome", "cxDBLookupComboBox_country");
}

} // namespace

EditFormDescription statusForm()
{
    return {"Form_cadstatus", "Status", {}, {197, 101}, {text("C_nome", "Status:", kFirst)}};
}

EditFormDescription orderCategoryForm()
{
    EditFormDescription d{"Form_cadcatego", "Category", {}, {226, 99}, {text("C_categoria", "Category Name:", kFirst)}};
    // Leaving sends what was posted to the categories earlier and not sent yet, rather than drop it.
    d.discard = [](ClientDataSet& categories) {
        if (tk::ui::isEditing(categories))
            categories.cancel();
        if (categories.changeCount() > 0)
            tk::ui::applyOrAbort(categories);
    };
    return d;
}

EditFormDescription partForm(const EditFormsHost& host)
{
    return {"Form_cadpart",
            "Part",
            "Information",
            {375, 375},
            {text("C_Description", "Information:", kFirst),
             lookUp("C_CodCatego", "Category:", host.partCategories, "C_CodCategoPart", "C_Categoria",
                    "cxDBLookupComboBox1"),
             text("C_Custo", "Cost:"), text("C_Varejo", "Retail:"), memo("C_detalhe", "Detail:"),
             lookUp("C_CodFornecedor", "Vendor:", host.vendors, "C_CodVendor", "C_CompName", "cxDBLookupComboBox2"),
             check("C_Ativo", "Active Part")}};
}

EditFormDescription serviceForm()
{
    EditFormDescription d{"Form_cadservice",
                          "Service",
                          "Information",
                          {367, 328},
                          {text("C_Descricao", "Description:", kFirst), text("C_ValorCobrado", "Rate/Charge:"),
                           text("C_Custo", "Cost:"), check("C_Ativo", "Actived"), check("C_CobradoPorHora", "Hourly"),
                           memo("C_Detail", "Service Detail:")}};
    d.resizable = true; // the one master-data form whose frame can be resized
    return d;
}

EditFormDescription travelRateForm()
{
    return {"form_CadTravelRate",
            "Adding and Edit Travel Rate",
            "Information",
            {367, 245},
            {text("C_Description", "Description:", kFirst), text("C_Valorporhora", "Rate / Charge:"),
             text("C_custo", "Cost:"), check("C_naoCobradoporhora", "Flate Charge"), check("C_ativo", "Active")}};
}

EditFormDescription clientForm(const EditFormsHost& host)
{
    tk::ui::CodeBoxSource technician{host.pickTechnician, host.technicianName};
    return {"Form_cadcli",
            "Client - Taskarion",
            "Client Information",
            {584, 453},
            {text("C_Nome", "Client Name:", kFirst), text("C_FirstName", "First Name:"),
             text("C_LastName", "Last Name:"), text("C_mailing", "Mailing address:"),
             text("C_Street", "Street address:"), text("C_Cidade", "City:"), text("C_estado", "State/Province:"),
             text("C_zipcode", "Postal / Zip code:"), country(host), text("c_phone1", "Phone:"),
             text("C_extension", "Extension:"), text("c_fax", "Fax:"), text("c_phone2", "Phone 2:"),
             text("c_phone3", "Phone 3:"), text("c_email", "Email:", QStringLiteral("cxDBHyperLinkEdit1")),
             memo("c_technotes", "Tech notes:"), memo("c_generalnotes", "General notes:"),
             FieldDescription::codeBoxOf(QStringLiteral("c_preferredtech"), QStringLiteral("Code:"), technician,
                                         QStringLiteral("cxDBButtonEdit1"), QStringLiteral("cxTextEdit1"),
                                         QStringLiteral("Preferred tech:")),
             lookUp("c_contract", "Contract:", host.contracts, "c_codcontrato", "c_contrato", "cxDBLookupComboBox2")}};
}

EditFormDescription vendorForm()
{
    return {"Form_CadVendor",
            "Vendor",
            "Information",
            {447, 399},
            {text("C_CompName", "Company:", kFirst), text("C_ContactName", "Contact Name:"), text("C_Phone", "Phone:"),
             text("C_Fax", "Fax:"), memo("c_address", "Address:"), text("C_email", "Email:"), text("c_site", "Site:"),
             memo("c_detail", "Detail:")}};
}

EditFormDescription partCategoryForm()
{
    return {"Form_CadCategopart",
            " Part Category",
            "Information",
            {312, 239},
            {text("C_Categoria", "Category:", kFirst), memo("C_Information", "Detail:")}};
}

EditFormDescription technicianForm(const EditFormsHost& host)
{
    return {"Form_cadtech",
            "Technician",
            "Technician Information",
            {290, 397},
            {text("C_Nome", "Name:", kFirst), text("C_FirstName", "First Name:"), text("C_LastName", "Last Name:"),
             text("C_mailing", "Mailing Address:"), text("C_Street", "Street Address:"), text("C_estado", "State:"),
             text("C_zipcode", "Zip Code:"), text("c_phone1", "Phone:"), text("c_fax", "Fax:"), country(host),
             check("c_active", "Actived")}};
}

EditFormDescription contractForm()
{
    return {"Form_cadcontrato",
            "Contract",
            "Details",
            {304, 231},
            {text("c_contrato", "Contract Name:", kFirst), memo("c_termoscontrato", "Contract Terms:")}};
}

EditFormDescription companyForm()
{
    return {
        "form_cadcompany",
        "Company",
        "Company",
        {421, 278},
        {text("C_Empresa", "Company Name:", kFirst),
         memo("C_Details", "Company Details:"),
         {QStringLiteral("C_logo"), QStringLiteral("Logo:"), EditorKind::Picture, 0, QStringLiteral("cxDBImage1")}}};
}

} // namespace tk::client
