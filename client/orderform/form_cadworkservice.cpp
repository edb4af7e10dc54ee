/*
 * Builds the dialog that edits one service line on the workservices dataset, laid out as rows of
 * label and control pairs in one grid. The rows hold the rate code with its name, billable and
 * no-charge hours, the travel rate and travel hours, the start and end dates and times, the
 * technician code with its name, and the service details. prepare focuses the rate code box, the
 * first code box placed. Saving checks the edit right, refuses more no-charge hours than billable
 * hours, and then posts and applies the line; Cancel cancels the row.
 */
#include "client/orderform/form_cadworkservice.h"

#include "client/orderform/orderformhost.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"

#include "platform/ui/forms/codebox.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/silentabort.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tk::client {

using tk::ui::EditorKind;
using tk::ui::FieldDescription;

namespace {
// Turns Latin-1 strings into a field description, with 0 in the fourth member for every field made
// here.
FieldDescription field(const char* name, const char* caption, EditorKind kind, const char* objectName)
{
    return {QString::fromLatin1(name), QString::fromLatin1(caption), kind, 0, QString::fromLatin1(objectName)};
}
} // namespace

Tform_CadWorkService::Tform_CadWorkService(OrderFormHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions,
                                           QWidget* parent)
    : OrderDialog(taskarions.cds_workservices(), host, QStringLiteral("form_CadWorkService"), QStringLiteral("Service"),
                  parent)
{
    // Pairs a field with whether its editor gets a calculator, which only the three hour fields
    // do.
    struct Place
    {
        FieldDescription description;
        bool calculator;
    };
    // Row by row, in the order the user meets them; a code's name comes before it, under its own label.
    const QList<QList<Place>> rows{
        {{codeField(
              "C_CodTaxaServico", "Code:", "cxDBButtonEdit1", EntityKind::Service,
              [g = &geral](int c) { return g->Selecionar_Nome_Servico(c); }, "cxTextEdit1", "Rate:"),
          false},
         {field("C_HorasCobradas", "Billable hours:", EditorKind::Line, "fcCalcEdit1"), true},
         {field("C_Horasnaocobradas", "No charge hours:", EditorKind::Line, "fcCalcEdit2"), true}},
        {{FieldDescription::lookUpList(
              QStringLiteral("C_CodTaxaViagem"), QStringLiteral("Travel Rate:"),
              {&taskarions.cds_travelrate(), QStringLiteral("C_CodTravelRate"), QStringLiteral("C_Description")},
              QStringLiteral("cxDBLookupComboBox1")),
          false},
         {field("C_HorasViagem", "Travel hours:", EditorKind::Line, "fcCalcEdit3"), true}},
        {{field("C_StartDate", "Start Date:", EditorKind::Date, "wwDBDateTimePicker1"), false},
         {field("C_StartTime", "Start Time:", EditorKind::Time, "cxDBTimeEdit1"), false},
         {field("C_EndDate", "End Date:", EditorKind::Date, "wwDBDateTimePicker2"), false},
         {field("C_EndTime", "End Time:", EditorKind::Time, "cxDBTimeEdit2"), false}},
        {{codeField(
              "C_CodTech", "Code:", "cxDBButtonEdit2", EntityKind::Technician,
              [g = &geral](int c) { return g->Selecionar_nome_tecnico(c); }, "cxTextEdit2", "Technician:"),
          false}},
        {{field("C_Observacao", "Service Details:", EditorKind::Memo, "cxDBMemo1"), false}},
    };

    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* grid = new QGridLayout(page);
    // Both the first row (name, code and two hours) and the dates row have four pairs, so the grid
    // is eight columns wide.
    constexpr int kPairs = 4; // label and control pairs in the widest row
    for (int r = 0; r < rows.size(); ++r) {
        QList<std::pair<QWidget*, QWidget*>> pairs;
        for (const Place& place : rows[r]) {
            const tk::ui::Editor e = bind(place.description, page);
            if (e.nameBox)
                pairs.append({e.nameLabel, e.nameBox});
            pairs.append({e.label, e.widget});
            // Only the first code box is kept; rows run top to bottom, so this is the rate code
            // and not the technician's.
            if (auto* box = qobject_cast<tk::ui::CodeBox*>(e.widget); box && !m_serviceCode)
                m_serviceCode = box->codeEdit();
            if (place.calculator)
                makeCalculator(e.widget);
        }
        for (int c = 0; c < pairs.size(); ++c) {
            grid->addWidget(pairs[c].first, r, 2 * c);
            // The last control of a row takes the rest of it.
            const int span = c + 1 == pairs.size() ? 2 * (kPairs - c) - 1 : 1;
            grid->addWidget(pairs[c].second, r, 2 * c + 1, 1, span);
        }
    }
    tabs->addTab(page, QStringLiteral("Information Service"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(okCancelButtons(
        "TeButton1", "TeButton2", [this] { SaveServiceLine(); }, [this] { CancelServiceLineEdit(); }));
}

void Tform_CadWorkService::prepare() { m_serviceCode->setFocus(); }

void Tform_CadWorkService::SaveServiceLine()
{
    // The right is checked before the hours, so a user without it gets no message about hours.
    host().RequireEditPermission();
    // The hours as the two boxes show them; an empty box counts as none.
    const double billable = dataSet().value(QStringLiteral("C_HorasCobradas")).toDouble();
    const double noCharge = dataSet().value(QStringLiteral("C_Horasnaocobradas")).toDouble();
    // Billable 2 with no charge 3 is refused; equal hours pass.
    if (noCharge > billable) {
        tk::ui::showMessage(QStringLiteral("\"No charge hours\" cannot be bigger that \"Billable hours\"!"),
                            tk::ui::MessageType::Information);
        // The message is shown first, and then abortSilently stops the save before PostAndApply.
        tk::ui::abortSilently();
    }
    PostAndApply();
}

void Tform_CadWorkService::CancelServiceLineEdit() { cancelRow(); }

} // namespace tk::client
