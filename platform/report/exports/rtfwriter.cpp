#include "platform/report/exports/writers.h"

#include <QStringList>

namespace tk::report {

namespace {

int twips(double mm) { return qRound(mm * 1440 / 25.4); }

} // namespace

QString rtfEscaped(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n') || c == QChar::LineSeparator)
            out += QStringLiteral("\\line ");
        else if (u < 0x20)
            out += QLatin1Char(' ');
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(short(u)); // signed 16-bit, as the format counts
    }
    return out;
}

bool writeRtf(const ExportJob& job)
{
    QStringList fonts;
    for (const Page& page : job.report.pages)
        for (const PageItem& item : page.items)
            if (item.kind == PageItem::Kind::Text && !fonts.contains(item.font.family))
                fonts << item.font.family;
    QString out = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl");
    for (int f = 0; f < fonts.size(); ++f)
        out += QStringLiteral("{\\f%1 %2;}").arg(f).arg(rtfEscaped(fonts[f]));
    out += QStringLiteral("}\n");
    for (int i = 0; i < job.report.pageCount(); ++i) {
        const Page& page = job.report.pages[size_t(i)];
        // Word processors place page-anchored frames on the page of their section; a bare page
        // break would leave every later frame on the second page.
        if (i == 0)
            out += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0%3\n")
                       .arg(twips(page.size.width()))
                       .arg(twips(page.size.height()))
                       .arg(page.size.width() > page.size.height() ? QStringLiteral("\\landscape") : QString());
        else
            out += QStringLiteral("\\sect\\sectd\\sbkpage\n");
        for (const PageItem& item : page.items) {
            if (item.kind != PageItem::Kind::Text || item.text.isEmpty())
                continue;
            const QRectF& r = item.rect;
            out += QStringLiteral("{\\pard\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4%5\\f%6\\fs%7%8 %9\\par}\n")
                       .arg(twips(r.left()))
                       .arg(twips(r.top()))
                       .arg(twips(r.width()))
                       .arg(twips(r.height()))
                       .arg(item.align & Qt::AlignRight         ? QStringLiteral("\\qr")
                                : item.align & Qt::AlignHCenter ? QStringLiteral("\\qc")
                                                                : QString())
                       .arg(fonts.indexOf(item.font.family))
                       .arg(qRound(item.font.pointSize * 2))
                       .arg(item.font.bold ? QStringLiteral("\\b") : QString())
                       .arg(rtfEscaped(item.text));
        }
        if (!job.step(i + 1))
            return false;
    }
    out += QStringLiteral("}\n");
    job.out.write(job.targets.first(), out.toLatin1());
    return true;
}

} // namespace tk::report
