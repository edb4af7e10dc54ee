#pragma once

#include "platform/datasetwidgets/fieldbinding.h"

class QCheckBox;

namespace tk::dataset {

// A check box on a Boolean field; NULL shows unchecked.
class CheckBoxBinding : public FieldBinding
{
    Q_OBJECT
public:
    CheckBoxBinding(ClientDataSet* dataSet, const QString& field, QCheckBox* box);

protected:
    void show(const QVariant& value) override;

private:
    QCheckBox* m_box;
};

} // namespace tk::dataset
