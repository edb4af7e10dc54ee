#pragma once

#include "platform/datasetwidgets/fieldbinding.h"

class QLineEdit;

namespace tk::dataset {

// A line edit (masked or not) on a field: text fields limit the length to the field's size, number
// fields take only numbers. Text that is not yet a value (a lone "-") is kept while typing and
// refused when editing ends.
class LineEditBinding : public FieldBinding
{
    Q_OBJECT
public:
    LineEditBinding(ClientDataSet* dataSet, const QString& field, QLineEdit* edit);

    // A number shown with this many decimals (money: 2), also once the user has typed it.
    void setDecimals(int decimals);

protected:
    void show(const QVariant& value) override;

private:
    void textEdited(const QString& text);
    void editingFinished();
    QString valueText() const; // the text without an input mask's empty positions

    QLineEdit* m_edit;
    bool m_pending = false; // typed text that is not a value of the field
    int m_decimals = -1; // -1: as many as the value has
    QString m_emptyMaskText;
};

} // namespace tk::dataset
