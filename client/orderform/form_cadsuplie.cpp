/*
 * Builds the dialog that edits one part line on the suplies dataset: a code box with the part's
 * name beside it, a show-only price, a quantity with a calculator, and a total that belongs to no
 * field. A valueChanged connection on the dataset routes changes by field index. A new code copies
 * the catalogue's price and description into the line, but only while the row is being edited, and
 * a new quantity or price recomputes the total. prepare computes the total for the row shown and
 * focuses the code box; Ok saves under the edit right and Cancel cancels the row.
 */
#include "client/orderform/form_cadsuplie.h"

#include "client/orderform/orderformhost.h"

#include "client/connection/dtm_geral.h"
#include "client/datamodules/dtm_taskarions.h"

#include "platform/ui/forms/applyupdates.h"
#include "platform/ui/forms/boxes.h"
#include "platform/ui/forms/codebox.h"
#include "platform/ui/guard.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tk::client {

using tk::dataset::ClientDataSet;
using tk::ui::EditorKind;
using tk::ui::FieldDescription;

namespace {
// These names are used both to bind the editors and to match field indexes in the valueChanged
// handler.
const QString kCode = QStringLiteral("C_CodSuplie");
const QString kPrice = QStringLiteral("C_preco");
const QString kQuantity = QStringLiteral("C_qtde");
} // namespace

TForm_cadsuplie::TForm_cadsuplie(OrderFormHost& host, TDtm_geral& geral, TDtm_Taskarions& taskarions, QWidget* parent)
    : OrderDialog(taskarions.cds_suplies(), host, QStringLiteral("Form_cadsuplie"),
                  QStringLiteral("Adding or Editing part to Taskarion"), parent)
    , m_geral(geral)
{
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* fields = new QFormLayout(page);
    // The part's description shows under the code, as the box "Part:".
    const tk::ui::Editor code =
        bind(codeField(
                 "C_CodSuplie", "Code:", "cxDBButtonEdit1", EntityKind::Part,
                 [this](int c) { return m_geral.Selecionar_descricao_produto(c); }, "cxTextEdit1", "Part:"),
             page);
    fields->addRow(code.label, code.widget);
    fields->addRow(code.nameLabel, code.nameBox);
    // The code box's inner line edit, where prepare puts the focus.
    m_code = qobject_cast<tk::ui::CodeBox*>(code.widget)->codeEdit();

    const tk::ui::Editor price =
        bind({kPrice, QStringLiteral("Price:"), EditorKind::Money, 0, QStringLiteral("cxDBCurrencyEdit1")}, page);
    // Show-only, because its value comes from the catalogue when codeChanged runs.
    tk::ui::makeShowOnly(*qobject_cast<QLineEdit*>(price.widget));
    fields->addRow(price.label, price.widget);
    const tk::ui::Editor quantity =
        bind({kQuantity, QStringLiteral("Quantity:"), EditorKind::Line, 0, QStringLiteral("fcCalcEdit1")}, page);
    makeCalculator(quantity.widget);
    fields->addRow(quantity.label, quantity.widget);
    // Bound to no field; only UpdateTotalPrice writes it.
    m_total = new QLineEdit(page);
    m_total->setObjectName(QStringLiteral("cxCurrencyEdit1"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tk::ui::makeShowOnly(*m_total);
    fields->addRow(QStringLiteral("Total Price:"), m_total);
    tabs->addTab(page, QStringLiteral("Part"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(okCancelButtons(
        "TeButton1", "TeButton2", [this] { SavePartLine(); }, [this] { CancelPartLineEdit(); }));

    ClientDataSet& lines = taskarions.cds_suplies();
    // The dataset is captured by reference, and field indexes are looked up on each change rather
    // than once.
    connect(&lines, &ClientDataSet::valueChanged, this,
            tk::ui::guarded(
                [this, &lines](int, int field) {
                    if (field == lines.fieldIndex(kCode))
                        codeChanged();
                    else if (field == lines.fieldIndex(kQuantity) || field == lines.fieldIndex(kPrice))
                        UpdateTotalPrice();
                },
                "TForm_cadsuplie.EditValueChanged"));
}

void TForm_cadsuplie::prepare()
{
    // The total belongs to no field, so it is worked out here for a stored line, before any value
    // changes.
    UpdateTotalPrice();
    m_code->setFocus();
}

void TForm_cadsuplie::SavePartLine() { saveUnderEditRight(); }

void TForm_cadsuplie::CancelPartLineEdit() { cancelRow(); }

void TForm_cadsuplie::codeChanged()
{
    // Only a code the user gives brings the catalogue's values; showing a stored line changes nothing.
    if (!tk::ui::isEditing(dataSet()))
        return;
    // With code 7 typed, the line takes product 7's current price and description; later catalogue
    // changes do not reach a stored line.
    const int code = dataSet().value(kCode).toInt();
    dataSet().setValue(kPrice, m_geral.Selecionar_valor_produto(code));
    dataSet().setValue(QStringLiteral("C_Desc"), m_geral.Selecionar_descricao_produto(code));
}

void TForm_cadsuplie::UpdateTotalPrice()
{
    // A price of 12.50 and a quantity of 3 give 37.5, shown as "37.50" in the user's locale; an
    // empty price or quantity reads as 0, so the total shows 0.00.
    const double total = dataSet().value(kPrice).toDouble() * dataSet().value(kQuantity).toDouble();
    m_total->setText(QLocale().toString(total, 'f', 2)); // as the price beside it shows money
}

} // namespace tk::client
