#pragma once

#include "platform/export/plainnumber.h"

#include <QStringView>

namespace tk::exporting {

// A spreadsheet that opens a file which cannot mark a cell as text (CSV, tab-separated text) reads a
// cell that starts with "=", "+", "-" or "@" (or a tab or carriage return before one) as a formula.
// Such a text is written with a "'" in front, which the spreadsheet shows, unless it is a plain number
// ("-12.50"), which stays a number. Inline: it runs for every cell of every export.

inline bool needsFormulaGuard(QStringView text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r': return !isPlainNumber(text, nullptr);
    default: return false;
    }
}

constexpr char kFormulaGuard = '\'';

} // namespace tk::exporting
