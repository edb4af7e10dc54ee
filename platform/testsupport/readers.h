#pragma once

#include <QMap>
#include <QSizeF>
#include <QString>

// Programs nobody here wrote that open what the exports and printers write: a headless office suite
// and the PDF tools. Tests compare what these read back with the rows they wrote.
namespace tk::testing {

// Whether a program can be found on the PATH.
bool haveProgram(const QString& name);

// Opens `file` in the headless office suite and saves it as `format` ("pdf", "csv", "txt", ...)
// in `outDir`; returns the written file, or an empty string when the suite could not convert it.
QString officeConvert(const QString& file, const QString& format, const QString& outDir);

// The text of a PDF as laid out on its pages, the pages each ended by a form feed.
QString pdfText(const QString& pdf);

// The fields pdfinfo reports of a PDF ("Pages", "Page size", ...), by name.
QMap<QString, QString> pdfInfo(const QString& pdf);

// The size of a PDF's first page in points, as wide and high as it shows; empty when unreadable.
QSizeF pdfPageSize(const QString& pdf);

} // namespace tk::testing

// Skips the current test when a reader it needs is not installed.
#define TK_NEED_PROGRAM(name)                                                                                          \
    if (!tk::testing::haveProgram(QStringLiteral(name)))                                                               \
    GTEST_SKIP() << name << " is not installed"
