#pragma once

#include "platform/datasetwidgets/fieldbinding.h"

class QDateTimeEdit;

namespace tk::dataset {

// A date, time or date-time edit (QDateEdit, QTimeEdit, QDateTimeEdit) on a field of any of those
// kinds. The edit works in wall-clock time (no zone, no day-light saving gaps); NULL shows blank, as
// the edit's minimum, and choosing that minimum stores NULL. A row with a value shows even the minimum
// as it is: a time edit's minimum is midnight, a time like any other.
class DateTimeBinding : public FieldBinding
{
    Q_OBJECT
public:
    DateTimeBinding(ClientDataSet* dataSet, const QString& field, QDateTimeEdit* edit);

protected:
    void show(const QVariant& value) override;

private:
    void changed();
    QDateTimeEdit* m_edit;
    QString m_nullText; // what the edit shows for NULL
};

} // namespace tk::dataset
