#pragma once

#include <QList>
#include <QMap>
#include <QString>

// An Excel workbook as openpyxl, a reader nobody here wrote, reads it: cell types, number formats,
// fills and the page setup of each worksheet.
namespace tk::testing {

struct WorkbookCell
{
    int row = 0; // 1-based, as the reader counts
    int column = 0;
    QString type; // "n" number, "s" text, "d" date
    QString numberFormat;
    bool isDate = false;
    QString value; // as the reader gives it ("10.0", "2024-03-05 08:00:00")
    QString fill; // "RRGGBB" of a solid fill; empty for none
};

struct WorkbookSheet
{
    int paper = 0; // Excel's paper code: 9 is A4
    QString orientation; // "portrait" or "landscape"
    QList<int> breaks; // the rows page breaks follow
    QMap<QString, double> columnWidths; // by column letter, where set
    QList<WorkbookCell> cells; // those with a value or a fill
};

// Every worksheet of the workbook; fails the current test when the reader cannot read it.
QList<WorkbookSheet> readWorkbook(const QString& xlsx);

} // namespace tk::testing
