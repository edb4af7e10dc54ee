#pragma once

#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <ostream>

// Programs nobody here wrote that open what the exports and printers write: a headless office suite
// and the PDF, XML and HTML checkers. Tests compare what these read back with the rows they wrote.
// Each test process keeps an office profile of its own, so test processes convert side by side.
namespace tk::testing {

// Whether a program can be found on the PATH.
bool haveProgram(const QString& name);

// Opens `file` in the headless office suite and saves it as `format` ("pdf", "csv", "txt", or one
// with its filter and options, "csv:Text - txt - csv (StarCalc):44,34,76") in `outDir`; `inFilter`
// names the import filter where the suite needs it ("HTML (StarCalc)"). Returns the written file,
// or an empty string when the suite could not convert it.
QString officeConvert(const QString& file, const QString& format, const QString& outDir, const QString& inFilter = {});

// As officeConvert, giving up after `timeoutMs`: a guard for files the suite must open promptly.
QString officeConvertWithin(int timeoutMs, const QString& file, const QString& format, const QString& outDir,
                            const QString& inFilter = {});

// How many pictures a PDF shows (pdfimages); -1 when unreadable.
int pdfImageCount(const QString& pdf);

// One page (from 1) of a PDF drawn as a PNG file at `dpi` (pdftoppm); empty when unreadable.
QString pdfPagePicture(const QString& pdf, int page, int dpi);

// The text of a PDF as laid out on its pages, the pages each ended by a form feed.
QString pdfText(const QString& pdf);

// The fields pdfinfo reports of a PDF ("Pages", "Page size", ...), by name.
QMap<QString, QString> pdfInfo(const QString& pdf);

// The pages of the file as the office suite prints it: the page count of the PDF it makes of it;
// fails the current test when the suite cannot print it.
int officePageCount(const QString& file, const QString& inFilter = {});

// The size of a PDF's first page in points, as wide and high as it shows; empty when unreadable.
QSizeF pdfPageSize(const QString& pdf);

// A cell as the office suite reads it.
struct SheetCell
{
    QString text; // as the cell shows it; a formula shows its result
    bool isText = false; // a text cell rather than a number or an empty cell
    bool operator==(const SheetCell&) const = default;
};
using Sheet = QList<QList<SheetCell>>;
void PrintTo(const SheetCell& cell, std::ostream* os);

// The first worksheet of a spreadsheet file (xlsx, XML spreadsheet, CSV, wk1, wq1, HTML tables)
// as the office suite opens it, row by row. Fails the current test when the suite cannot open it.
Sheet officeSheet(const QString& file, const QString& inFilter = {});

// The text of a document as the office suite's word processor reads it, as UTF-8.
QString officeText(const QString& file, const QString& inFilter = {});

// The text of a document (RTF, HTML) as the office suite lays it out on pages: its PDF's text.
// Unlike officeText, this holds the text of positioned frames.
QString officePageText(const QString& file, const QString& inFilter = {});

// What each checker says is wrong with a file; empty when nothing is.
QString pdfProblems(const QString& pdf); // qpdf --check
QString xmlProblems(const QString& file); // xmllint --noout
QString htmlProblems(const QString& file); // tidy: errors, not warnings

// Splits comma-separated values as the office suite writes them (quotes doubled inside quotes).
Sheet parseCsv(const QString& csv);

} // namespace tk::testing

// Skips the current test when a reader it needs is not installed.
#define TK_NEED_PROGRAM(name)                                                                                          \
    if (!tk::testing::haveProgram(QStringLiteral(name)))                                                               \
    GTEST_SKIP() << name << " is not installed"
