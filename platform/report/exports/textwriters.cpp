#include "platform/report/exports/characterlines.h"
#include "platform/report/exports/writers.h"

namespace tk::report {

// The carriage of a dot-matrix printer at 10 characters an inch.
constexpr int kCarriageColumns = 80;

bool writeText(const ExportJob& job, bool matrix)
{
    QStringList pages;
    for (int i = 0; i < job.report.pageCount(); ++i) {
        QStringList lines = characterLines(job.report.pages[size_t(i)], matrix ? kCarriageColumns : 0);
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
