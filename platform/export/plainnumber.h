#pragma once

#include <QStringView>

namespace tk::exporting {

// Whether text is a plain decimal number ("-12.50": a minus, up to 15 digits, a point and digits),
// which a worksheet may hold as a number without changing what it shows. The value goes to value
// unless it is null.
bool isPlainNumber(QStringView text, double* value);

} // namespace tk::exporting
