/*
 * Runs outside programs as child processes and reads back what they report. The office suite
 * converts a file into a numbered folder, and the converted CSV, UTF-8 text or PDF is returned as
 * a sheet, a string or pdftotext's output. run gives each caller the standard output together with
 * an error text, which is empty only after a normal exit with code 0. The checker functions return
 * that error text, and a conversion that leaves no file fails the current test.
 */
#include "platform/testsupport/readback.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <ostream>

namespace tk::testing::readback {

namespace {

// Comma-separated UTF-8, every text cell quoted, values as shown and formulas as their results:
// a quoted "=1+1" is a text, while a formula would come back as 2.
const QString kCsvOut = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,false,true,false");
const QString kTextOut = QStringLiteral("txt:Text (encoded):UTF8");

// Converts file with the office suite into a folder of its own; the converted file's path.
QString officeConvert(const QString& file, const QString& to, const QString& inFilter, const QString& suffix)
{
    // These statics live until the process ends, so one office profile serves every conversion and
    // the folders are removed at exit; count numbers the output folders 1, 2, 3 so two files with
    // the same base name never land in one folder.
    static QTemporaryDir profile; // this process's own
    static QTemporaryDir converted;
    static int count = 0;
    const QString outDir = converted.filePath(QString::number(++count));
    QDir().mkpath(outDir);
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString()};
    if (!inFilter.isEmpty())
        arguments << QStringLiteral("--infilter=") + inFilter;
    arguments << QStringLiteral("--convert-to") << to << QStringLiteral("--outdir") << outDir
              << QFileInfo(file).absoluteFilePath();
    // Five minutes for the suite; the run's error is only reported, and success is judged by
    // whether the expected file appeared.
    const Run done = run(QStringLiteral("soffice"), arguments, 300000);
    // The suite names its output after the input's complete base name, so sales.xlsx converted
    // with suffix csv is looked for as sales.csv in the numbered folder.
    const QString result = QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + suffix);
    // The test is marked failed but the path is still returned; readUtf8 then cannot open it and
    // gives an empty string, so officeSheet yields an empty sheet.
    if (!QFileInfo::exists(result))
        ADD_FAILURE() << "the office suite did not convert " << file.toStdString() << ": " << done.error.toStdString()
                      << done.out.toStdString();
    return result;
}

QString readUtf8(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty string rather than a failure.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

bool have(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

Run run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    // A program that never started reports empty output and an error naming the reason.
    if (!process.waitForStarted())
        return {{}, QStringLiteral("%1 did not start: %2").arg(program, process.errorString())};
    // On timeout the process is killed and waited for, so it does not outlive the call; any output
    // gathered so far is dropped.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {{}, QStringLiteral("%1 took longer than %2 ms").arg(program).arg(timeoutMs)};
    }
    // Standard output is kept even when the exit fails, so callers can look at both the output and
    // the error.
    Run result{process.readAllStandardOutput(), {}};
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        result.error = QStringLiteral("%1 ended with %2: %3")
                           .arg(program)
                           .arg(process.exitCode())
                           .arg(QString::fromUtf8(process.readAllStandardError()));
    return result;
}

Sheet parseCsv(const QString& csv)
{
    Sheet rows;
    QList<SheetCell> row;
    SheetCell cell;
    bool inQuotes = false, atFieldStart = true;
    // A quote opens quoted text only at a field's start and marks the cell as text; inside quotes
    // a doubled quote adds one quote, so "a""b",12 followed by a newline gives one row holding
    // text a"b and value 12.
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const QChar c = csv[i];
        if (inQuotes) {
            if (c != u'"')
                cell.text += c;
            else if (i + 1 < csv.size() && csv[i + 1] == u'"')
                cell.text += c, ++i;
            else
                inQuotes = false;
        } else if (c == u'"' && atFieldStart) {
            inQuotes = cell.isText = true;
            atFieldStart = false;
        } else if (c == u',' || c == u'\n') {
            row << cell;
            cell = {};
            atFieldStart = true;
            if (c == u'\n') {
                rows << row;
                row.clear();
            }
        } else if (c != u'\r') {
            // Reached for any character outside quotes other than a quote, comma, newline or
            // carriage return; carriage returns are dropped, so CRLF lines parse like LF lines.
            cell.text += c;
            atFieldStart = false;
        }
    }
    // Flushes a last row that no newline ended: a trailing "a," gives [a, empty]. Input ending in
    // a newline adds no empty row, and empty input gives no rows.
    if (!atFieldStart || !row.isEmpty()) {
        row << cell;
        rows << row;
    }
    return rows;
}

Sheet officeSheet(const QString& file, const QString& inFilter)
{
    return parseCsv(readUtf8(officeConvert(file, kCsvOut, inFilter, QStringLiteral("csv"))));
}

QString officeText(const QString& file, const QString& inFilter)
{
    return readUtf8(officeConvert(file, kTextOut, inFilter, QStringLiteral("txt")));
}

QString officePageText(const QString& file, const QString& inFilter)
{
    return pdfText(officeConvert(file, QStringLiteral("pdf"), inFilter, QStringLiteral("pdf")));
}

QString pdfText(const QString& pdf)
{
    // -layout keeps the page layout and "-" sends the text to standard output; an error fails the
    // current test, but whatever output there was is still returned.
    const Run done = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!done.error.isEmpty())
        ADD_FAILURE() << done.error.toStdString();
    return QString::fromUtf8(done.out);
}

QString pdfProblems(const QString& pdf) { return run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).error; }

QString xmlProblems(const QString& file)
{
    return run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), file}).error;
}

QString htmlProblems(const QString& file)
{
    // Exit code 1 is warnings only; 2 is errors.
    QProcess tidy;
    tidy.start(QStringLiteral("tidy"), {QStringLiteral("-e"), QStringLiteral("-q"), file});
    // A tidy that cannot start or runs past a minute gives this text; otherwise only exit codes 2
    // and above return its standard error.
    if (!tidy.waitForFinished(60000))
        return QStringLiteral("tidy did not run");
    return tidy.exitCode() >= 2 ? QString::fromUtf8(tidy.readAllStandardError()) : QString();
}

void PrintTo(const SheetCell& cell, std::ostream* os)
{
    *os << (cell.isText ? "text \"" : "value \"") << cell.text.toStdString() << '"';
}

} // namespace tk::testing::readback
