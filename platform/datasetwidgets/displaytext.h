#pragma once

#include "platform/dataset/fielddef.h"

#include <QVariant>

namespace tk::dataset {

// A field's value as a grid or a text box shows it (dates and times in the programs' one display
// form, displayformat.h; NULL shows as empty text).
QString displayText(const FieldDef& field, const QVariant& value);

// A typed text as a value of the field's kind; ok is false when the text does not read as one.
// Empty text is NULL.
QVariant valueFromText(ValueKind kind, const QString& text, bool* ok);

} // namespace tk::dataset
