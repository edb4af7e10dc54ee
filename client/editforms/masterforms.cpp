/*
 * Describes the master-data edit forms as EditFormDescription values: object name, caption, tab
 * caption, size, field list and class name. Small helpers turn Latin-1 field names and captions
 * into field descriptions of one editor kind each. lookUp and country tie a field to a list
 * dataset from the host, naming that list's key column and its shown column. Forms that need the
 * host take it as an argument and copy its list pointers and functions into their fields, and each
 * call builds a fresh description. The order-category form adds a discard hook that sends earlier
 * posted changes, and the service form is resizable.
 */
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

// The object name defaults to empty. Only the first text box of each form is given kFirst.
FieldDescription text(const char* field, const char* caption, const QString& objectName = {})
{
    return {QString::fromLatin1(field), QString::fromLatin1(caption), EditorKind::Line, 0, objectName};
}

// The money, memo and check helpers leave the object name and the other trailing members at their
// defaults.
FieldDescription money(const char* field, const char* caption)
{
    return {QString::fromLatin1(field), QString::fromLatin1(caption), EditorKind::Money};
}

FieldDescription memo(const char* field, const char* caption)
{
    return {QString::fromLatin1(field), QString::fromLatin1(caption), EditorKind::Memo};
}

FieldDescription check(const char* field, const char* caption)
{
    return {QString::fromLatin1(field), QString::fromLatin1(caption), EditorKind::Check};
}

// The list pointer comes from the host, whose pointers start as null, and is passed through
// unchanged.
FieldDescription lookUp(const char* field, const char* caption, ClientDataSet* list, const char* key, const char* shown,
                        const char* objectName)
{
    return FieldDescription::lookUpList(QString::fromLatin1(field), QString::fromLatin1(caption),
                                        LookUpSource{list, QString::fromLatin1(key), QString::fromLatin1(shown)},
                                        QString::fromLatin1(objectName));
}

// The client and technician forms both use this helper, so their country boxes share the same
// field, list, columns and object name.
FieldDescription country(const EditFormsHost& host)
{
    return lookUp("C_country", "Country:", host.countries, "Code", "Nome", "cxDBLookupComboBox_country");
}

} // namespace

EditFormDescription statusForm()
{
    // Status and order category give no tab caption and keep its default.
    return {.objectName = "Form_cadstatus",
            .caption = "Status",
            .size = {197, 101},
            .fields = {text("C_nome", "Status:", kFirst)},
            .className = "TForm_cadstatus"};
}

EditFormDescription orderCategoryForm()
{
    EditFormDescription d{.objectName = "Form_cadcatego",
                          .caption = "Category",
                          .size = {226, 99},
                          .fields = {text("C_categoria", "Category Name:", kFirst)},
                          .className = "TForm_cadcatego"};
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
    // The category and vendor boxes list host.partCategories and host.vendors, the lists that
    // partFormFactory's popup commands add to.
    return {.objectName = "Form_cadpart",
            .caption = "Part",
            .tabCaption = "Information",
            .size = {375, 375},
            .fields = {text("C_Description", "Information:", kFirst),
                       lookUp("C_CodCatego", "Category:", host.partCategories, "C_CodCategoPart", "C_Categoria",
                              "cxDBLookupComboBox1"),
                       money("C_Custo", "Cost:"), money("C_Varejo", "Retail:"), memo("C_detalhe", "Detail:"),
                       lookUp("C_CodFornecedor", "Vendor:", host.vendors, "C_CodVendor", "C_CompName",
                              "cxDBLookupComboBox2"),
                       check("C_Ativo", "Active Part")},
            .className = "TForm_cadpart"};
}

// The only description here that sets resizable.
EditFormDescription serviceForm()
{
    EditFormDescription d{.objectName = "Form_cadservice",
                          .caption = "Service",
                          .tabCaption = "Information",
                          .size = {367, 328},
                          .fields = {text("C_Descricao", "Description:", kFirst),
                                     money("C_ValorCobrado", "Rate/Charge:"), money("C_Custo", "Cost:"),
                                     check("C_Ativo", "Actived"), check("C_CobradoPorHora", "Hourly"),
                                     memo("C_Detail", "Service Detail:")},
                          .className = "TForm_cadservice"};
    d.resizable = true; // the one master-data form whose frame can be resized
    return d;
}

EditFormDescription travelRateForm()
{
    return {.objectName = "form_CadTravelRate",
            .caption = "Adding and Edit Travel Rate",
            .tabCaption = "Information",
            .size = {367, 245},
            .fields = {text("C_Description", "Description:", kFirst), money("C_Valorporhora", "Rate / Charge:"),
                       money("C_custo", "Cost:"), check("C_naoCobradoporhora", "Flate Charge"),
                       check("C_ativo", "Active")},
            .className = "Tform_CadTravelRate"};
}

EditFormDescription clientForm(const EditFormsHost& host)
{
    // Pairs the host's technician picker with its lookup of a name by code, for the preferred-tech
    // code box.
    tk::ui::CodeBoxSource technician{host.pickTechnician, host.technicianName};
    // c_email gets its own object name, but clientFormFactory finds that editor by field name
    // rather than by this name.
    return {.objectName = "Form_cadcli",
            .caption = "Client - Taskarion",
            .tabCaption = "Client Information",
            .size = {584, 453},
            .fields = {text("C_Nome", "Client Name:", kFirst), text("C_FirstName", "First Name:"),
                       text("C_LastName", "Last Name:"), text("C_mailing", "Mailing address:"),
                       text("C_Street", "Street address:"), text("C_Cidade", "City:"),
                       text("C_estado", "State/Province:"), text("C_zipcode", "Postal / Zip code:"), country(host),
                       text("c_phone1", "Phone:"), text("C_extension", "Extension:"), text("c_fax", "Fax:"),
                       text("c_phone2", "Phone 2:"), text("c_phone3", "Phone 3:"),
                       text("c_email", "Email:", QStringLiteral("cxDBHyperLinkEdit1")),
                       memo("c_technotes", "Tech notes:"), memo("c_generalnotes", "General notes:"),
                       FieldDescription::codeBoxOf(QStringLiteral("c_preferredtech"), QStringLiteral("Code:"),
                                                   technician, QStringLiteral("cxDBButtonEdit1"),
                                                   QStringLiteral("cxTextEdit1"), QStringLiteral("Preferred tech:")),
                       lookUp("c_contract", "Contract:", host.contracts, "c_codcontrato", "c_contrato",
                              "cxDBLookupComboBox2")},
            .className = "TForm_cadcli"};
}

// Takes no host, since none of its fields is a look-up.
EditFormDescription vendorForm()
{
    return {.objectName = "Form_CadVendor",
            .caption = "Vendor",
            .tabCaption = "Information",
            .size = {447, 399},
            .fields = {text("C_CompName", "Company:", kFirst), text("C_ContactName", "Contact Name:"),
                       text("C_Phone", "Phone:"), text("C_Fax", "Fax:"), memo("c_address", "Address:"),
                       text("C_email", "Email:"), text("c_site", "Site:"), memo("c_detail", "Detail:")},
            .className = "TForm_CadVendor"};
}

EditFormDescription partCategoryForm()
{
    return {.objectName = "Form_CadCategopart",
            .caption = " Part Category",
            .tabCaption = "Information",
            .size = {312, 239},
            .fields = {text("C_Categoria", "Category:", kFirst), memo("C_Information", "Detail:")},
            .className = "TForm_CadCategopart"};
}

// Repeats the client form's address fields under the same field names, including the shared
// country box, but has no e-mail, notes, contract or preferred tech.
EditFormDescription technicianForm(const EditFormsHost& host)
{
    return {.objectName = "Form_cadtech",
            .caption = "Technician",
            .tabCaption = "Technician Information",
            .size = {290, 397},
            .fields = {text("C_Nome", "Name:", kFirst), text("C_FirstName", "First Name:"),
                       text("C_LastName", "Last Name:"), text("C_mailing", "Mailing Address:"),
                       text("C_Street", "Street Address:"), text("C_estado", "State:"), text("C_zipcode", "Zip Code:"),
                       text("c_phone1", "Phone:"), text("c_fax", "Fax:"), country(host), check("c_active", "Actived")},
            .className = "TForm_cadtech"};
}

// The client form's Contract box lists host.contracts by c_codcontrato and shows its c_contrato
// column, the field this form edits.
EditFormDescription contractForm()
{
    return {.objectName = "Form_cadcontrato",
            .caption = "Contract",
            .tabCaption = "Details",
            .size = {304, 231},
            .fields = {text("c_contrato", "Contract Name:", kFirst), memo("c_termoscontrato", "Contract Terms:")},
            .className = "TForm_cadcontrato"};
}

// C_logo must stay a Picture field under the same name as kLogo in companylogo.cpp, which looks
// the binding up by that name and casts it.
EditFormDescription companyForm()
{
    return {.objectName = "form_cadcompany",
            .caption = "Company",
            .tabCaption = "Company",
            .size = {421, 278},
            .fields = {text("C_Empresa", "Company Name:", kFirst),
                       memo("C_Details", "Company Details:"),
                       {QStringLiteral("C_logo"), QStringLiteral("Logo:"), EditorKind::Picture, 0,
                        QStringLiteral("cxDBImage1")}},
            .className = "Tform_cadcompany"};
}

} // namespace tk::client
