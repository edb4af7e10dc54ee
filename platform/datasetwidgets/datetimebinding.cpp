/*
 * Links a DateTimeBox to one field of a client dataset through FieldBinding. The field's value
 * goes into the box through show. The box's value changes, its first keystrokes and its refused
 * text go back as an edit, the start of an edit, or a refusal. start runs last, after every
 * connection is made.
 */
#include "platform/datasetwidgets/datetimebinding.h"

#include "platform/dataset/fielddef.h"
#include "platform/dataset/values.h"
#include "platform/datasetwidgets/datetimebox.h"
#include "platform/values/valuetext.h"

namespace tk::dataset {

DateTimeBinding::DateTimeBinding(ClientDataSet* dataSet, const QString& field, DateTimeBox* box)
    : FieldBinding(dataSet, field, box)
    , m_box(box)
{
    connect(box, &DateTimeBox::valueChanged, this, &DateTimeBinding::changed);
    // Typing that is no value yet already edits the row, as typing in any box does.
    connect(box, &QLineEdit::textEdited, this, [this] { userStartedEdit(); });
    connect(box, &DateTimeBox::refused, this, [this](const QString& message) { refuse(message); });
    start();
}

void DateTimeBinding::show(const QVariant& value)
{
    // NULL, and any variant that is not a date or time kind, leaves the box empty.
    if (isNullValue(value)) {
        m_box->setNull();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QDateTime: m_box->setDateTime(value.toDateTime()); break;
    case QMetaType::QDate: m_box->setDate(value.toDate()); break;
    case QMetaType::QTime: m_box->setTime(value.toTime()); break;
    default: m_box->setNull(); break;
    }
}

void DateTimeBinding::changed()
{
    // The show that reload itself triggers changes the box, and that change must not be written
    // back to the row.
    if (isLoading())
        return;
    const FieldDef* f = fieldDef();
    if (!f || m_box->isNull()) {
        userEdited(QVariant());
        return;
    }
    // The field's kind, not the box's, picks what is stored. A Date field gets only the date part.
    switch (f->kind) {
    case ValueKind::Date: userEdited(m_box->date()); break;
    case ValueKind::Time: userEdited(m_box->time()); break;
    default: userEdited(m_box->dateTime()); break;
    }
}

} // namespace tk::dataset
