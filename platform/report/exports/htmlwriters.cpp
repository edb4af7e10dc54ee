/*
 * Renders prepared pages as HTML or XHTML built from absolutely positioned div boxes measured in
 * millimetres, one per page item, inside a relatively positioned div for each page. writeHtml
 * joins all pages into one document written to the first target. writeHtmlPages writes one
 * document per page, framed above and below by links to the previous and next page's file. Both
 * tell progress after each page and return false once the callback cancels.
 */
#include "platform/report/exports/writers.h"

#include "platform/export/utf8text.h"

#include <QBuffer>
#include <QFileInfo>

namespace tk::report {

namespace {

// Always two decimals, so 12.3 becomes "12.30mm".
QString mm(double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }

QString box(const QRectF& r)
{
    // overflow:hidden clips content running past its box, as the page's box would.
    return QStringLiteral("position:absolute;left:%1;top:%2;width:%3;height:%4;overflow:hidden;")
        .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
}

QString border(const PageItem& item)
{
    QString css;
    // All four sides share one width and colour. frame is a bit set, so any combination of sides
    // can be drawn.
    const QString line = QStringLiteral("%1 solid %2;").arg(mm(item.lineWidth), item.color.name());
    if (item.frame & int(FrameLine::Left))
        css += QStringLiteral("border-left:") + line;
    if (item.frame & int(FrameLine::Top))
        css += QStringLiteral("border-top:") + line;
    if (item.frame & int(FrameLine::Right))
        css += QStringLiteral("border-right:") + line;
    if (item.frame & int(FrameLine::Bottom))
        css += QStringLiteral("border-bottom:") + line;
    return css;
}

// XHTML is the same markup written as XML: empty elements close themselves.
QString itemHtml(const PageItem& item, bool xhtml)
{
    // The box and border come first so that properties appended later for a kind win in CSS. For
    // example, a line's height:0 replaces the box height, and its border-top replaces a framed top
    // border.
    QString css = box(item.rect) + border(item);
    QString body;
    switch (item.kind) {
    case PageItem::Kind::Text:
        css += QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;")
                   .arg(htmlEscaped(item.font.family), QString::number(item.font.pointSize), item.color.name());
        if (item.font.bold)
            css += QStringLiteral("font-weight:bold;");
        if (item.font.italic)
            css += QStringLiteral("font-style:italic;");
        if (item.align & Qt::AlignRight)
            css += QStringLiteral("text-align:right;");
        else if (item.align & Qt::AlignHCenter)
            css += QStringLiteral("text-align:center;");
        // pre-wrap keeps spaces and breaks but wraps at the box width; pre never wraps, and the
        // overflow is then clipped.
        css += item.wordWrap ? QStringLiteral("white-space:pre-wrap;") : QStringLiteral("white-space:pre;");
        body = htmlEscaped(item.text);
        break;
    case PageItem::Kind::Line:
        // A CSS double border splits its width into two lines and a gap, so the width is tripled.
        // For example, lineWidth 0.5 gives "1.50mm double".
        css += QStringLiteral("height:0;border-top:%1 %2 %3;")
                   .arg(mm(item.lineWidth * (item.rule == RuleStyle::Double ? 3 : 1)),
                        item.rule == RuleStyle::Double ? QStringLiteral("double") : QStringLiteral("solid"),
                        item.color.name());
        break;
    // Numeric character references for a ballot box with and without a check mark.
    case PageItem::Kind::CheckBox: body = item.checked ? QStringLiteral("&#9745;") : QStringLiteral("&#9744;"); break;
    case PageItem::Kind::Picture:
        // The picture is encoded as PNG in memory and embedded as a base64 data URL, so the page
        // needs no side files. A null picture leaves an empty box, and XHTML closes the img
        // element itself.
        if (!item.picture.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            item.picture.save(&buffer, "PNG");
            body = QStringLiteral("<img style=\"width:100%;height:100%\" alt=\"\" src=\"data:image/png;base64,%1\"%2>")
                       .arg(QString::fromLatin1(png.toBase64()), xhtml ? QStringLiteral("/") : QString());
        }
        break;
    case PageItem::Kind::Rect: break;
    }
    return QStringLiteral("<div style=\"%1\">%2</div>\n").arg(css, body);
}

QString pageHtml(const Page& page, bool xhtml)
{
    QString out = QStringLiteral("<div class=\"page\" style=\"position:relative;width:%1;height:%2\">\n")
                      .arg(mm(page.size.width()), mm(page.size.height()));
    for (const PageItem& item : page.items)
        out += itemHtml(item, xhtml);
    return out + QStringLiteral("</div>\n");
}

QString document(const QString& title, const QString& body, bool xhtml)
{
    // XHTML gets an XML declaration, the XHTML namespace and a self-closed meta element.
    const QString head = xhtml ? QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
                                                "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
                                                "<meta charset=\"utf-8\"/>")
                               : QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">");
    return head
        + QStringLiteral("<title>%1</title><style>.page{margin:0 auto 4mm auto;border:1px solid #ccc}</style></head>\n"
                         "<body>\n%2</body></html>\n")
              .arg(htmlEscaped(title), body);
}

QString link(const QString& target, const QString& text)
{
    // Only the file name is linked, which works because exportFileNames puts every page's file
    // beside the first.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(htmlEscaped(QFileInfo(target).fileName()), text);
}

} // namespace

QString htmlEscaped(const QString& text) { return exporting::markupEscaped(text); }

bool writeHtml(const ExportJob& job)
{
    QString body;
    // The whole document is built in memory and written only after the last page, so a cancel
    // writes nothing.
    for (int i = 0; i < job.report.pageCount(); ++i) {
        body += pageHtml(job.report.pages[size_t(i)], false);
        if (!job.step(i + 1))
            return false;
    }
    job.out.write(job.targets.first(), document(job.report.title, body, false).toUtf8());
    return true;
}

bool writeHtmlPages(const ExportJob& job, bool xhtml)
{
    const int n = job.report.pageCount();
    for (int i = 0; i < n; ++i) {
        // The first page has no back link and the last has no forward link; a single page gets an
        // empty paragraph.
        QString nav = QStringLiteral("<p>");
        if (i > 0)
            nav += link(job.targets[i - 1], QStringLiteral("&lt;&lt;")) + QLatin1Char(' ');
        if (i + 1 < n)
            nav += link(job.targets[i + 1], QStringLiteral("&gt;&gt;"));
        nav += QStringLiteral("</p>\n");
        const QString html =
            document(job.report.title, nav + pageHtml(job.report.pages[size_t(i)], xhtml) + nav, xhtml);
        // Each page is written before its step is told, so a cancel leaves earlier pages in the
        // set, which exportReport then does not commit.
        job.out.write(job.targets[i], html.toUtf8());
        if (!job.step(i + 1))
            return false;
    }
    return true;
}

} // namespace tk::report
