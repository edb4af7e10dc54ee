#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reading what the exports write with programs nobody here wrote: the headless office suite
// (spreadsheets, HTML, RTF), the PDF tools, the XML and HTML checkers. Each test process keeps an
// office profile of its own, so test processes convert side by side.
namespace tk::testing::readback {

// Whether a program is on the PATH.
bool have(const QString& program);

// A program's run: its standard output, and what went wrong when it did not end well.
struct Run
{
    QByteArray out;
    QString error; // empty when the program ran and ended with exit code 0
};
Run run(const QString& program, const QStringList& arguments, int timeoutMs = 120000);

// A cell as the office suite reads it.
struct SheetCell
{
    QString text; // as the cell shows it; a formula shows its result
    bool isText = false; // a text cell rather than a number or an empty cell
    bool operator==(const SheetCell&) const = default;
};
using Sheet = QList<QList<SheetCell>>;

// The first worksheet of a spreadsheet file (xlsx, XML spreadsheet, CSV, wk1, wq1, HTML tables)
// as the office suite opens it, row by row. inFilter names the import filter and its options where
// the suite needs them ("CSV:59,34,76"). Fails the current test when the suite cannot open it.
Sheet officeSheet(const QString& file, const QString& inFilter = {});

// The text of a document as the office suite's word processor reads it, as UTF-8.
QString officeText(const QString& file, const QString& inFilter = {});

// The text of a document (RTF, HTML) as the office suite lays it out on pages: its PDF's text.
// Unlike officeText, this holds the text of positioned frames.
QString officePageText(const QString& file, const QString& inFilter = {});

// The text of a PDF as laid out on its pages, each page ended by a form feed.
QString pdfText(const QString& pdf);

// What each checker says is wrong with a file; empty when nothing is.
QString pdfProblems(const QString& pdf); // qpdf --check
QString xmlProblems(const QString& file); // xmllint --noout
QString htmlProblems(const QString& file); // tidy: errors, not warnings

// Splits comma-separated values as the office suite writes them (quotes doubled inside quotes).
Sheet parseCsv(const QString& csv);

void PrintTo(const SheetCell& cell, std::ostream* os);

} // namespace tk::testing::readback
