/*
 * Binds a plain text edit to a field: each text change outside a row load writes the whole text,
 * with empty text written as NULL.
 */
#include "platform/datasetwidgets/memobinding.h"

#include <QPlainTextEdit>

namespace tk::dataset {

MemoBinding::MemoBinding(ClientDataSet* dataSet, const QString& field, QPlainTextEdit* edit)
    : FieldBinding(dataSet, field, edit)
    , m_edit(edit)
{
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
        if (isLoading())
            return;
        const QString text = m_edit->toPlainText();
        userEdited(text.isEmpty() ? QVariant() : QVariant(text));
    });
    start();
}

void MemoBinding::show(const QVariant& value)
{
    const QString text = value.toString();
    // Setting identical text is skipped, since setPlainText would move the cursor and emit
    // textChanged again.
    if (m_edit->toPlainText() != text)
        m_edit->setPlainText(text);
}

} // namespace tk::dataset
