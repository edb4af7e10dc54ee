#pragma once

#include "platform/export/exportformat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tk::exporting::testing {

struct ReadCell
{
    QString text;
    bool number = false; // an Excel cell stored as a number
    bool operator==(const ReadCell&) const = default;
};

// An export read back as a reader of its format sees it: the header line first, then every row.
struct ReadExport
{
    QList<QList<ReadCell>> lines;
    QStringList fields; // XML: the field attribute of every column
    QStringList sharedStrings; // Excel: the workbook's shared strings, in order
    QStringList entries; // Excel: the names in the zip
    QByteArray sheetXml; // Excel: the worksheet as stored
    QStringList errors; // anything that kept the file from being read as its format

    QStringList texts(qsizetype line) const; // the texts of one line
};

ReadExport readExport(const QString& fileName, ExportFormat format);

} // namespace tk::exporting::testing
