#pragma once

#include "platform/values/shownvalue.h"

#include <QString>
#include <QVariant>

namespace tk::report {

// The currency symbol of this system's locale, which money formats print.
QString systemCurrencySymbol();

// "%2.2m": the currency symbol, thousands grouped by ",", the given decimals after "."; "%0.2f": fixed
// decimals; "%d": a whole number; any other non-empty format is a date-time pattern. Without a format
// each kind prints in its default display form; dates and times in the programs' one display form
// (the locale's short forms, platform/values/displayformat.h). Control characters become blanks.
QString formatValue(const QVariant& value, const QString& format, const QString& currencySymbol);

// The number or date that formatValue shows, with the decimals, grouping and currency symbol it
// shows it with; of kind None for a value it shows as a text (a string, a Boolean, NULL).
values::ShownValue shownValue(const QVariant& value, const QString& format, const QString& currencySymbol);

// A text made printable: line breaks kept, other control characters shown as blanks.
QString printable(const QString& text);

} // namespace tk::report
