/*
 * Drives the office suite and the PDF, XML and HTML tools as child processes, and turns what they
 * print or write into strings, numbers, maps and sheets for test assertions. Every call goes
 * through run, which starts the program in a process group of its own and reports exit code -1
 * when the program did not start, crashed or ran out of time. Each office conversion gets a fresh
 * numbered folder from conversionFolder. The office* readers go through convertedOrFail, which
 * fails the current test when no file came out, while the pdf* helpers return an empty or negative
 * value instead.
 */
#include "platform/testsupport/readers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tk::testing {

namespace {

// Three minutes for an office conversion, one minute for each PDF, XML or HTML tool.
constexpr int kOfficeTimeoutMs = 180000;
constexpr int kToolTimeoutMs = 60000;

// Comma-separated UTF-8, every text cell quoted, values as shown and formulas as their results:
// a quoted "=1+1" is a text, while a formula would come back as 2.
const QString kCsvOut = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,false,true,false");
const QString kTextOut = QStringLiteral("txt:Text (encoded):UTF8");

// A finished program's exit code with both output streams in full; a run that timed out carries
// empty streams.
struct Run
{
    int exitCode = -1; // -1: did not start or did not end in time
    QByteArray out;
    QByteArray err;
};

Run run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    // A group of its own, so that a program that does not end in time ends with what it started
    // (the office suite runs its work in a child of its launcher).
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        // The negative id addresses the whole group that setpgid made, so the suite's worker child
        // dies along with its launcher. processId is 0 when nothing started, and then only
        // QProcess's own kill runs.
        if (process.processId() > 0)
            ::kill(-pid_t(process.processId()), SIGKILL);
        process.kill();
        process.waitForFinished();
        // A default Run: exit code -1 and no output.
        return {};
    }
    // A crash counts as -1 like a timeout, so callers need to test only the exit code.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// A fresh folder for one conversion, in this process's own temporary folder.
QString conversionFolder()
{
    // Lives until the process ends; folders are numbered 1, 2, 3 so conversions of files with the
    // same base name never overwrite each other.
    static QTemporaryDir converted;
    static int count = 0;
    const QString folder = converted.filePath(QString::number(++count));
    QDir().mkpath(folder);
    return folder;
}

QString convertedOrFail(const QString& file, const QString& format, const QString& inFilter)
{
    const QString converted = officeConvert(file, format, conversionFolder(), inFilter);
    // Only the test is marked failed; the empty path flows on, so the readers give empty text, an
    // empty sheet or a page count of 0.
    if (converted.isEmpty())
        ADD_FAILURE() << "the office suite could not open " << file.toStdString();
    return converted;
}

QString readUtf8(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString problems(const Run& done, const QString& program)
{
    if (done.exitCode == 0)
        return {};
    // For example, qpdf exiting with 2 gives "qpdf (exit 2): " followed by its standard output and
    // then its standard error.
    return QStringLiteral("%1 (exit %2): %3%4")
        .arg(program)
        .arg(done.exitCode)
        .arg(QString::fromUtf8(done.out), QString::fromUtf8(done.err));
}

} // namespace

bool haveProgram(const QString& name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

QString officeConvert(const QString& file, const QString& format, const QString& outDir, const QString& inFilter)
{
    return officeConvertWithin(kOfficeTimeoutMs, file, format, outDir, inFilter);
}

QString officeConvertWithin(int timeoutMs, const QString& file, const QString& format, const QString& outDir,
                            const QString& inFilter)
{
    // A profile of its own per test process: two suites never share one, and this process
    // converts one file at a time.
    static QTemporaryDir profile;
    const QFileInfo info(file);
    // The output suffix is the format up to its first colon: a format starting "csv:" gives csv,
    // and "pdf" stays pdf.
    const QString suffix = format.section(QLatin1Char(':'), 0, 0);
    const QString converted = QDir(outDir).filePath(info.completeBaseName() + QLatin1Char('.') + suffix);
    // A file left by an earlier conversion in the same folder is removed first, so finding it
    // afterwards shows that this run wrote it.
    QFile::remove(converted);
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                          QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString()};
    if (!inFilter.isEmpty())
        arguments << QStringLiteral("--infilter=") + inFilter;
    arguments << QStringLiteral("--convert-to") << format << QStringLiteral("--outdir") << outDir
              << info.absoluteFilePath();
    const Run done = run(QStringLiteral("soffice"), arguments, timeoutMs);
    // A non-zero exit still counts as success when the file exists. Only a timeout, crash, failed
    // start or missing file gives an empty string.
    return done.exitCode != -1 && QFileInfo::exists(converted) ? converted : QString();
}

int pdfImageCount(const QString& pdf)
{
    const Run done = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, kToolTimeoutMs);
    // A failed or timed-out run gives -1. Otherwise empty lines are skipped and the two heading
    // lines subtracted, so a PDF with no pictures counts 0.
    if (done.exitCode != 0)
        return -1;
    // Two heading lines, then one line per image.
    return int(QString::fromUtf8(done.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) - 2;
}

QString pdfPagePicture(const QString& pdf, int page, int dpi)
{
    // With -singlefile, pdftoppm writes stem.png with no page number appended, so a fresh folder
    // per call keeps pictures from different calls apart. -f and -l both set to page draw that
    // page alone.
    const QString stem = QDir(conversionFolder()).filePath(QStringLiteral("page"));
    const QString n = QString::number(page);
    const Run done = run(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
                          QString::number(dpi), QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, stem},
                         kToolTimeoutMs);
    const QString png = stem + QStringLiteral(".png");
    return done.exitCode == 0 && QFileInfo::exists(png) ? png : QString();
}

QString pdfText(const QString& pdf)
{
    const Run done =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, kToolTimeoutMs);
    return done.exitCode == 0 ? QString::fromUtf8(done.out) : QString();
}

QMap<QString, QString> pdfInfo(const QString& pdf)
{
    QMap<QString, QString> fields;
    const Run done = run(QStringLiteral("pdfinfo"), {pdf}, kToolTimeoutMs);
    // A failed run parses as an empty string, which gives an empty map.
    const QString out = done.exitCode == 0 ? QString::fromUtf8(done.out) : QString();
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        // Splits at the first colon only, so "Page size: 595 x 842 pts (A4)" gives key "Page size"
        // and value "595 x 842 pts (A4)"; lines with no colon, or starting with one, are skipped.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            fields.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return fields;
}

int officePageCount(const QString& file, const QString& inFilter)
{
    const QString pdf = convertedOrFail(file, QStringLiteral("pdf"), inFilter);
    // A missing or non-numeric Pages field also reads as 0.
    return pdf.isEmpty() ? 0 : pdfInfo(pdf).value(QStringLiteral("Pages")).toInt();
}

QSizeF pdfPageSize(const QString& pdf)
{
    // Matches the leading width and height, so "595 x 842 pts (A4)" gives 595 and 842; a missing
    // field fails the match and gives an empty size.
    static const QRegularExpression size(QStringLiteral("^([\\d.]+) x ([\\d.]+) pts"));
    const QMap<QString, QString> info = pdfInfo(pdf);
    const auto match = size.match(info.value(QStringLiteral("Page size")));
    if (!match.hasMatch())
        return {};
    // With a Page rot of 90 or 270 the size becomes 842 by 595; a rotation of 0 or 180 keeps it as
    // it is.
    QSizeF points(match.captured(1).toDouble(), match.captured(2).toDouble());
    // A page turned by its rotation shows its other side as its width.
    if (info.value(QStringLiteral("Page rot")).toInt() % 180 != 0)
        points.transpose();
    return points;
}

void PrintTo(const SheetCell& cell, std::ostream* os)
{
    *os << (cell.isText ? "text \"" : "value \"") << cell.text.toStdString() << '"';
}

Sheet parseCsv(const QString& csv)
{
    Sheet rows;
    QList<SheetCell> row;
    SheetCell cell;
    bool inQuotes = false, atFieldStart = true;
    // Quotes open quoted text only at a field's start and mark the cell as text; a doubled quote
    // inside quotes adds one quote, so "x""y",3 followed by a newline gives text x"y and value 3.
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
            cell.text += c;
            atFieldStart = false;
        }
    }
    // Flushes a last row that no newline ended: a trailing "a," gives [a, empty]. Input ending in
    // a newline adds no empty row, and empty input gives an empty sheet.
    if (!atFieldStart || !row.isEmpty()) {
        row << cell;
        rows << row;
    }
    return rows;
}

Sheet officeSheet(const QString& file, const QString& inFilter)
{
    return parseCsv(readUtf8(convertedOrFail(file, kCsvOut, inFilter)));
}

QString officeText(const QString& file, const QString& inFilter)
{
    return readUtf8(convertedOrFail(file, kTextOut, inFilter));
}

QString officePageText(const QString& file, const QString& inFilter)
{
    return pdfText(convertedOrFail(file, QStringLiteral("pdf"), inFilter));
}

QString pdfProblems(const QString& pdf)
{
    return problems(run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, kToolTimeoutMs),
                    QStringLiteral("qpdf"));
}

QString xmlProblems(const QString& file)
{
    return problems(
        run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), file}, kToolTimeoutMs),
        QStringLiteral("xmllint"));
}

QString htmlProblems(const QString& file)
{
    // Exit code 1 is warnings only; 2 is errors.
    const Run done = run(QStringLiteral("tidy"), {QStringLiteral("-e"), QStringLiteral("-q"), file}, kToolTimeoutMs);
    // Exit -1, from a failed start or a timeout, falls through and is reported like an error.
    if (done.exitCode == 0 || done.exitCode == 1)
        return {};
    return problems(done, QStringLiteral("tidy"));
}

} // namespace tk::testing
