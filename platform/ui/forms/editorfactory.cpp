/*
 * Builds the control for one FieldDescription, binds it to a field of a ClientDataSet and gives it
 * its label. createEditor asks control for the widget and its binding according to the
 * description's kind. It then applies the fixed width, adds a caption label whose buddy is the
 * control (or a code box's code edit), and routes the binding's editRefused signal to a warning
 * message. Each control gets the description's objectName; a CodeBox also derives the names of its
 * row, search button and name box from it.
 */
#include "platform/ui/forms/editorfactory.h"

#include "platform/ui/forms/boxes.h"
#include "platform/ui/forms/codebox.h"

#include "platform/datasetwidgets/checkboxbinding.h"
#include "platform/datasetwidgets/datetimebinding.h"
#include "platform/datasetwidgets/datetimebox.h"
#include "platform/datasetwidgets/lineeditbinding.h"
#include "platform/datasetwidgets/memobinding.h"
#include "platform/datasetwidgets/picturebinding.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tk::ui {

using namespace tk::dataset;

namespace {

// Sets the object name and hands back the same pointer, so a control can be created, named and
// stored in one expression.
template<typename Control>
Control* named(Control* control, const QString& name)
{
    control->setObjectName(name);
    return control;
}

// Masked and Password each add one setting to a plain QLineEdit; Line and Money get the edit
// unchanged here.
QLineEdit* lineEdit(const FieldDescription& d, QWidget* parent)
{
    auto* edit = named(new QLineEdit(parent), d.objectName);
    if (d.kind == EditorKind::Masked)
        edit->setInputMask(d.mask);
    if (d.kind == EditorKind::Password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// A list box as wide as the form makes it: a long entry (a country's full name) does not widen the form.
QComboBox* listBox(const FieldDescription& d, QWidget* parent)
{
    auto* box = named(new QComboBox(parent), d.objectName);
    // With this policy the box's size hint asks for room for the minimum contents length plus an
    // icon, not for its longest item.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    return box;
}

// Date, Time and DateTime differ only in the box's kind; all three bind through the same
// DateTimeBinding.
Editor dateTimeEditor(DateTimeBox::Kind kind, const FieldDescription& d, ClientDataSet& ds, QWidget* parent)
{
    auto* box = named(new DateTimeBox(kind, parent), d.objectName);
    return {nullptr, box, new DateTimeBinding(&ds, d.field, box)};
}

// Returns an Editor whose label is still null, since the first member of each brace list is that
// label; createEditor adds it.
Editor control(const FieldDescription& d, ClientDataSet& ds, QWidget* parent)
{
    switch (d.kind) {
    case EditorKind::Line:
    case EditorKind::Masked:
    case EditorKind::Password: {
        QLineEdit* edit = lineEdit(d, parent);
        return {nullptr, edit, new LineEditBinding(&ds, d.field, edit)};
    }
    case EditorKind::Money: {
        QLineEdit* edit = lineEdit(d, parent);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* binding = new LineEditBinding(&ds, d.field, edit);
        // The binding shows and reads the field with two decimals, as the Money kind promises.
        binding->setDecimals(2);
        return {nullptr, edit, binding};
    }
    case EditorKind::Memo: {
        auto* memo = named(new MemoBox(parent), d.objectName);
        // However a form squeezes it, a memo shows three lines.
        memo->setMinimumHeight(memo->fontMetrics().lineSpacing() * 3 + 12);
        return {nullptr, memo, new MemoBinding(&ds, d.field, memo)};
    }
    case EditorKind::Check: {
        // A check box carries its caption itself.
        auto* box = named(new QCheckBox(d.caption, parent), d.objectName);
        return {nullptr, box, new CheckBoxBinding(&ds, d.field, box)};
    }
    case EditorKind::Date: return dateTimeEditor(DateTimeBox::Kind::Date, d, ds, parent);
    case EditorKind::Time: return dateTimeEditor(DateTimeBox::Kind::Time, d, ds, parent);
    case EditorKind::DateTime: return dateTimeEditor(DateTimeBox::Kind::DateTime, d, ds, parent);
    case EditorKind::FixedList: {
        auto* box = listBox(d, parent);
        return {nullptr, box, new FixedListComboBinding(&ds, d.field, box, d.items)};
    }
    case EditorKind::LookUp: {
        auto* box = listBox(d, parent);
        return {nullptr, box,
                new LookupComboBinding(&ds, d.field, box, d.lookUp.list, d.lookUp.keyField, d.lookUp.displayField)};
    }
    case EditorKind::Picture: {
        auto* picture = named(new PictureBox(parent), d.objectName);
        return {nullptr, picture, new PictureBinding(&ds, d.field, picture)};
    }
    case EditorKind::CodeBox: {
        // An empty nameCaption keeps the name box beside the code inside the CodeBox; a non-empty
        // one hands the name box and a label of its own to the form, to place in a separate row.
        const bool nameBeside = d.nameCaption.isEmpty();
        auto* box = new CodeBox(ds, d.field, d.codeBox, nameBeside, parent);
        // The row takes objectName + "Box" so the code edit itself can carry the plain name: with
        // "DBEdit3" the edit is "DBEdit3", the row "DBEdit3Box", the button "DBEdit3Search" and
        // the name box "DBEdit3Name".
        box->setObjectName(d.objectName + QStringLiteral("Box"));
        box->codeEdit()->setObjectName(d.objectName);
        box->searchButton()->setObjectName(d.objectName + QStringLiteral("Search"));
        box->nameBox()->setObjectName(d.nameObjectName.isEmpty() ? d.objectName + QStringLiteral("Name")
                                                                 : d.nameObjectName);
        // The binding sits on the code edit, not on the whole row.
        Editor editor{nullptr, box, new LineEditBinding(&ds, d.field, box->codeEdit())};
        if (!nameBeside) {
            editor.nameBox = box->nameBox();
            editor.nameLabel = new QLabel(d.nameCaption, parent);
            editor.nameLabel->setBuddy(editor.nameBox);
        }
        return editor;
    }
    }
    // A kind outside the listed cases yields an Editor whose pointers are all null.
    return {};
}

} // namespace

Editor createEditor(const FieldDescription& d, ClientDataSet& ds, QWidget* parent)
{
    // The steps below add what all kinds share: width, caption label and the refusal message.
    Editor editor = control(d, ds, parent);
    // A width of 0 or less leaves the size to the layout.
    if (d.width > 0)
        editor.widget->setFixedWidth(d.width);
    // A Check kind gets no separate label because its caption is already the check box's own text;
    // without this test the caption would show twice.
    if (!d.caption.isEmpty() && d.kind != EditorKind::Check) {
        editor.label = new QLabel(d.caption, parent);
        auto* code = qobject_cast<CodeBox*>(editor.widget);
        // For a CodeBox the widget is the whole row, so the buddy is its code edit: the label's
        // shortcut then focuses the control the binding edits.
        editor.label->setBuddy(code ? static_cast<QWidget*>(code->codeEdit()) : editor.widget);
    }
    // The widget is the connection's context, so the connection ends with the control; guarded
    // runs the message under the place "Editor.editRefused".
    QObject::connect(
        editor.binding, &FieldBinding::editRefused, editor.widget,
        guarded([](const QString& message) { showMessage(message, MessageType::Warning); }, "Editor.editRefused"));
    return editor;
}

} // namespace tk::ui
