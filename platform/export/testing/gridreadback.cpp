/*
 * Reads an export file back into a Sheet, caption line first, so tests compare what an outside
 * reader sees with what was written. Excel and HTML go through officeSheet, XML through
 * readExport, text through officeText split by lines and tabs. HTML and XML are first checked with
 * htmlProblems or xmlProblems; a non-empty answer fails the test but the read goes on.
 */
#include "platform/export/testing/gridreadback.h"

#include "platform/export/testing/exportreader.h"

#include <gtest/gtest.h>

namespace tk::exporting::testing {

using tk::testing::Sheet;
using tk::testing::SheetCell;

QString longDescription(const QString& phrase)
{
    QString text;
    for (int line = 1; text.size() < 2000; ++line)
        text += phrase.arg(line, 3, 10, QLatin1Char('0')) + QStringLiteral(", ");
    return text.left(1999) + u'.';
}

Sheet readGridFile(const QString& file, ExportFormat format)
{
    Sheet sheet;
    switch (format) {
    case ExportFormat::Excel: return tk::testing::officeSheet(file);
    case ExportFormat::Html:
        EXPECT_EQ(tk::testing::htmlProblems(file), QString());
        return tk::testing::officeSheet(file, QStringLiteral("HTML (StarCalc)"));
    case ExportFormat::Xml:
        EXPECT_EQ(tk::testing::xmlProblems(file), QString());
        for (const auto& line : readExport(file, ExportFormat::Xml).lines) {
            QList<SheetCell> row;
            for (const auto& cell : line)
                row << SheetCell{cell.text, true};
            sheet << row;
        }
        return sheet;
    case ExportFormat::Text: {
        QString text = tk::testing::officeText(file, QStringLiteral("Text (encoded):UTF8"));
        // Drops the byte order mark here and each line's \r below; empty lines are skipped.
        text.remove(QChar(0xFEFF));
        for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
            QList<SheetCell> row;
            for (const QString& cell : line.split(u'\t'))
                row << SheetCell{QString(cell).remove(u'\r'), true};
            sheet << row;
        }
        return sheet;
    }
    }
    return sheet;
}

QStringList captionsOf(const Sheet& sheet)
{
    QStringList captions;
    // An empty sheet gives an empty caption list, since value(0) then returns an empty row.
    for (const SheetCell& cell : sheet.value(0))
        captions << cell.text;
    return captions;
}

} // namespace tk::exporting::testing
