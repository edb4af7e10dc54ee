#pragma once

#include "platform/values/shownvalue.h"

#include <QByteArray>
#include <QSizeF>

namespace tk::exporting {

// Excel's number format for a number or date shown as the value says: the decimals, grouping and
// currency symbol of a number, and for a date or time the short forms the programs show dates in
// (displayformat.h). Empty for Excel's General.
QByteArray excelNumberFormat(const values::ShownValue& value);

// Excel's number format for a date-time format of Qt's ("dd/MM/yyyy HH:mm").
QByteArray excelDateFormat(const QString& format);

// Excel's code of a paper of that size in mm, either way round; 0 (the printer's own) for one it has none for.
int excelPaperCode(const QSizeF& paper);

} // namespace tk::exporting
