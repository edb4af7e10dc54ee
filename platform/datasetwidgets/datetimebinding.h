#pragma once

#include "platform/datasetwidgets/fieldbinding.h"

namespace tk::dataset {

class DateTimeBox;

// A date, time or date-and-time box on a field of any of those kinds, in wall-clock time (no zone, no
// day-light saving gaps). NULL shows an empty box; a box emptied by the user stores NULL. Text the
// box refuses is reported as a refused edit.
class DateTimeBinding : public FieldBinding
{
    Q_OBJECT
public:
    DateTimeBinding(ClientDataSet* dataSet, const QString& field, DateTimeBox* box);

protected:
    void show(const QVariant& value) override;

private:
    void changed();
    DateTimeBox* m_box;
};

} // namespace tk::dataset
