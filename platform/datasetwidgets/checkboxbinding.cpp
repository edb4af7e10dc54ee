/*
 * Binds a check box to a field: a click passes the new state to userEdited, and show checks the
 * box only for a valid value that converts to true.
 */
#include "platform/datasetwidgets/checkboxbinding.h"

#include <QCheckBox>

namespace tk::dataset {

CheckBoxBinding::CheckBoxBinding(ClientDataSet* dataSet, const QString& field, QCheckBox* box)
    : FieldBinding(dataSet, field, box)
    , m_box(box)
{
    connect(box, &QCheckBox::clicked, this, [this](bool checked) { userEdited(checked); });
    start();
}

void CheckBoxBinding::show(const QVariant& value) { m_box->setChecked(value.isValid() && value.toBool()); }

} // namespace tk::dataset
