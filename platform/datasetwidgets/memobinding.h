#pragma once

#include "platform/datasetwidgets/fieldbinding.h"

class QPlainTextEdit;

namespace tk::dataset {

// A multi-line text box on a memo or text field; text longer than a text field is refused.
class MemoBinding : public FieldBinding
{
    Q_OBJECT
public:
    MemoBinding(ClientDataSet* dataSet, const QString& field, QPlainTextEdit* edit);

protected:
    void show(const QVariant& value) override;

private:
    QPlainTextEdit* m_edit;
};

} // namespace tk::dataset
