#pragma once

#include <QByteArray>
#include <QStringView>

namespace tk::exporting {

// Text in the DOS code page 437, the character set Lotus 1-2-3 and Quattro Pro worksheets are read
// in (LibreOffice, the reader at hand, takes every .wk1 and .wq1 text as code page 437). A character
// the code page lacks is written in a readable form where it has one ("€" as "EUR", "©" as "(C)"),
// as its base letters where it has them ("ã" as "a", "ﬁ" as "fi") and as "?" otherwise; tabs and line breaks become
// blanks and other control characters are dropped, since a worksheet label is one line.
QByteArray toCodePage437(QStringView text);

} // namespace tk::exporting
