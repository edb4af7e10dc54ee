#include "platform/datasetwidgets/datetimebinding.h"

#include "platform/dataset/fielddef.h"
#include "platform/dataset/values.h"
#include "platform/values/valuetext.h"

#include <QDateTimeEdit>

namespace tk::dataset {

DateTimeBinding::DateTimeBinding(ClientDataSet* dataSet, const QString& field, QDateTimeEdit* edit)
    : FieldBinding(dataSet, field, edit)
    , m_edit(edit)
{
    edit->setTimeSpec(Qt::UTC);
    if (edit->specialValueText().isEmpty())
        edit->setSpecialValueText(QStringLiteral(" "));
    m_nullText = edit->specialValueText();
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, &DateTimeBinding::changed);
    start();
}

void DateTimeBinding::show(const QVariant& value)
{
    if (isNullValue(value)) {
        m_edit->setSpecialValueText(m_nullText);
        m_edit->setDateTime(m_edit->minimumDateTime());
        return;
    }
    m_edit->setSpecialValueText(QString());
    QDate d = m_edit->minimumDate();
    QTime t(0, 0);
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        d = value.toDateTime().date();
        t = value.toDateTime().time();
        break;
    case QMetaType::QDate: d = value.toDate(); break;
    case QMetaType::QTime: t = value.toTime(); break;
    default: break;
    }
    m_edit->setDateTime(QDateTime(d, t, Qt::UTC));
}

void DateTimeBinding::changed()
{
    if (isLoading())
        return;
    const FieldDef* f = fieldDef();
    const QDateTime dt = m_edit->dateTime();
    if (!f || (dt == m_edit->minimumDateTime() && !m_edit->specialValueText().isEmpty())) {
        userEdited(QVariant());
        return;
    }
    switch (f->kind) {
    case FieldKind::Date: userEdited(dt.date()); break;
    case FieldKind::Time: userEdited(dt.time()); break;
    default: userEdited(db::wallClock(dt.date(), dt.time())); break;
    }
}

} // namespace tk::dataset
