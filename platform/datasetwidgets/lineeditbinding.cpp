/*
 * Binds a QLineEdit to one field. show() writes the value in, with a fixed number of decimals for
 * numeric fields when setDecimals was given a count and through displayText otherwise, and caps
 * the length for sized text fields. Each user keystroke parses the text for the field's kind: a
 * value goes to userEdited, and text that is not yet a value only marks the row as being edited
 * and sets m_pending. editingFinished refuses pending text, or reformats an accepted number.
 * start() runs after both connections are made.
 */
#include "platform/datasetwidgets/lineeditbinding.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/values.h"
#include "platform/datasetwidgets/displaytext.h"

#include <QLineEdit>
#include <QLocale>

namespace tk::dataset {

LineEditBinding::LineEditBinding(ClientDataSet* dataSet, const QString& field, QLineEdit* edit)
    : FieldBinding(dataSet, field, edit)
    , m_edit(edit)
{
    // A throwaway edit with the same mask gives the text of a blank masked edit, its literals
    // only, so valueText can read that text as NULL.
    if (!edit->inputMask().isEmpty()) {
        QLineEdit blank;
        blank.setInputMask(edit->inputMask());
        m_emptyMaskText = blank.text();
    }
    connect(edit, &QLineEdit::textEdited, this, &LineEditBinding::textEdited);
    connect(edit, &QLineEdit::editingFinished, this, &LineEditBinding::editingFinished);
    start();
}

QString LineEditBinding::valueText() const
{
    const QString text = m_edit->text();
    // m_emptyMaskText stays null without a mask, so an unmasked text is passed through whole.
    return !m_emptyMaskText.isNull() && text == m_emptyMaskText ? QString() : text;
}

void LineEditBinding::setDecimals(int decimals)
{
    m_decimals = decimals;
    // Reloads so the new decimal count shows at once.
    reload();
}

void LineEditBinding::show(const QVariant& value)
{
    const FieldDef* f = fieldDef();
    // A size of 0 or less leaves the edit's own maximum length.
    if (f && f->kind == ValueKind::String && f->size > 0)
        m_edit->setMaxLength(f->size);
    const bool fixed = f && m_decimals >= 0 && (f->kind == ValueKind::Float || f->kind == ValueKind::Integer);
    if (fixed && !isNullValue(value))
        m_edit->setText(QLocale().toString(value.toDouble(), 'f', m_decimals));
    else
        m_edit->setText(f ? displayText(*f, value) : QString());
    // The control now holds a field value, so any half-typed text is gone.
    m_pending = false;
}

void LineEditBinding::textEdited(const QString&)
{
    const FieldDef* f = fieldDef();
    if (!f) {
        refuse(QStringLiteral("Field '%1' has no open dataset to write to").arg(fieldName()));
        return;
    }
    bool ok = false;
    const QVariant value = valueFromText(f->kind, valueText(), &ok);
    // For an integer field "12x" fails to parse, so it stays pending and the row keeps its last
    // value until editingFinished refuses it.
    m_pending = !ok;
    if (ok)
        userEdited(value);
    else
        userStartedEdit();
}

void LineEditBinding::editingFinished()
{
    // Accepted text only needs reformatting, and only when decimals are fixed and the user changed
    // it.
    if (!m_pending) {
        // "12.5" typed reads "12.50" once left.
        if (m_decimals >= 0 && m_edit->isModified())
            reload();
        return;
    }
    const FieldDef* f = fieldDef();
    const QString text = m_edit->text();
    // Gives e.g. "'12x' is not a valid value for field 'C_RespTecnico'", using the binding's own
    // field name when the dataset has no such field.
    refuse(QStringLiteral("'%1' is not a valid value for field '%2'").arg(text, f ? f->name : fieldName()));
}

} // namespace tk::dataset
