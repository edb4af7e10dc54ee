/*
 * Shows a Blob field's bytes as a pixmap in a label. Setting or clearing a picture is written as a
 * user's edit and then reloaded, so the label shows what the dataset now holds.
 */
#include "platform/datasetwidgets/picturebinding.h"

#include <QLabel>
#include <QPixmap>

namespace tk::dataset {

PictureBinding::PictureBinding(ClientDataSet* dataSet, const QString& field, QLabel* label)
    : FieldBinding(dataSet, field, label)
    , m_label(label)
{
    start();
}

void PictureBinding::show(const QVariant& value)
{
    QPixmap pixmap;
    // A value that is not a byte array, or bytes that do not decode, leave the label blank.
    if (value.typeId() == QMetaType::QByteArray && pixmap.loadFromData(value.toByteArray()))
        m_label->setPixmap(pixmap);
    else
        m_label->clear();
}

bool PictureBinding::setImageData(const QByteArray& bytes)
{
    QPixmap probe;
    // The bytes are decoded before any write, so data that is no picture is refused and the
    // dataset stays in browse state.
    if (!probe.loadFromData(bytes)) {
        refuse(QStringLiteral("The file is not a picture this program can read"));
        return false;
    }
    if (!userEdited(bytes))
        return false;
    reload();
    return true;
}

bool PictureBinding::clearImage()
{
    if (!userEdited(QVariant()))
        return false;
    reload();
    return true;
}

} // namespace tk::dataset
