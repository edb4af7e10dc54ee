#pragma once

#include "platform/datasetwidgets/fieldbinding.h"

class QLabel;

namespace tk::dataset {

// A label showing the picture a Blob field holds. Loading and clearing a picture are the user's
// edits; the bytes are stored as given (a form checks and re-encodes them first).
class PictureBinding : public FieldBinding
{
    Q_OBJECT
public:
    PictureBinding(ClientDataSet* dataSet, const QString& field, QLabel* label);

    bool setImageData(const QByteArray& bytes); // refused (false) when the bytes are no picture
    bool clearImage();

protected:
    void show(const QVariant& value) override;

private:
    QLabel* m_label;
};

} // namespace tk::dataset
