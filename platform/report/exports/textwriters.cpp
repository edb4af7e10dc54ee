#include "platform/report/exports/cellgrid.h"
#include "platform/report/exports/characterlines.h"
#include "platform/report/exports/writers.h"

namespace tk::report {

namespace {

// A text a spreadsheet would take for a formula is shown as text.
QString neverFormula(const QString& text)
{
    double number = 0;
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()) && !isPlainNumber(text, &number))
        return QLatin1Char('\'') + text;
    return text;
}

QString csvField(const QString& text)
{
    const QString safe = neverFormula(text);
    if (!safe.contains(QLatin1Char(';')) && !safe.contains(QLatin1Char('"')) && !safe.contains(QLatin1Char('\n'))
        && safe.trimmed() == safe)
        return safe;
    QString quoted = safe;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

bool writeCsv(const ExportJob& job)
{
    const CellGrid grid = cellGrid(job.report);
    QString out;
    size_t c = 0;
    for (int row = 0; row < grid.rows; ++row) {
        QStringList fields(grid.columns);
        for (; c < grid.cells.size() && grid.cells[c].row == row; ++c)
            fields[grid.cells[c].column] = csvField(grid.cells[c].text);
        out += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    if (!job.step(job.report.pageCount()))
        return false;
    job.out.write(job.targets.first(), out.toUtf8());
    return true;
}

bool writeText(const ExportJob& job, bool matrix)
{
    QStringList pages;
    for (int i = 0; i < job.report.pageCount(); ++i) {
        QStringList lines = characterLines(job.report.pages[size_t(i)]);
        lines.removeAll(QString());
        qsizetype indent = -1; // the blank left of every line is the margin, not part of the text
        for (const QString& line : lines) {
            qsizetype lead = 0;
            while (lead < line.size() && line[lead] == QLatin1Char(' '))
                ++lead;
            indent = indent < 0 ? lead : std::min(indent, lead);
        }
        for (QString& line : lines)
            line.remove(0, std::max<qsizetype>(0, indent));
        const QString eol = matrix ? QStringLiteral("\r\n") : QStringLiteral("\n");
        pages << (lines.isEmpty() ? QString() : lines.join(eol) + eol);
        if (!job.step(i + 1))
            return false;
    }
    if (matrix) // a form feed ends every page; no code page of the printer's own
        job.out.write(job.targets.first(), (pages.join(QLatin1Char('\f')) + QLatin1Char('\f')).toLatin1());
    else
        job.out.write(job.targets.first(), pages.join(QString()).toUtf8());
    return true;
}

} // namespace tk::report
