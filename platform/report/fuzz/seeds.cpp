// Writes the seed corpus of the prepared-report harness with the layer's own writer:
// report_fuzz_seeds <corpus folder>.
#include "platform/fuzzsupport/seedcorpus.h"
#include "platform/report/preparedfile.h"

#include <QGuiApplication>
#include <QPainter>

using namespace tk::report;

namespace {

// A text item with every other field at PageItem's defaults: left and top aligned, black and
// wrapping.
PageItem text(const QRectF& rect, const QString& value)
{
    PageItem item;
    item.rect = rect;
    item.text = value;
    return item;
}

// Builds a report of the given page count on 210 by 297 mm pages. Each page holds one item of each
// kind a writer handles differently: a heading text, a framed filled box, a double rule, a ticked
// check box and a bold right-aligned text. The first page also gets a picture when withLogo is
// set.
PreparedReport report(int pages, bool withLogo)
{
    PreparedReport r;
    r.title = QStringLiteral("Work orders of the day");
    r.preview.outlineVisible = true;
    for (int p = 0; p < pages; ++p) {
        Page page;
        page.size = QSizeF(210, 297);
        page.items.push_back(text({10, 10, 190, 8}, QStringLiteral("Work orders — page %1").arg(p + 1)));
        PageItem box;
        box.kind = PageItem::Kind::Rect;
        box.rect = QRectF(10, 20, 190, 30);
        box.frame = int(FrameLine::All);
        box.background = QColor(240, 240, 240);
        page.items.push_back(box);
        PageItem line;
        line.kind = PageItem::Kind::Line;
        line.rect = QRectF(10, 55, 190, 0);
        line.rule = RuleStyle::Double;
        page.items.push_back(line);
        PageItem check;
        check.kind = PageItem::Kind::CheckBox;
        check.rect = QRectF(10, 60, 4, 4);
        check.checked = true;
        page.items.push_back(check);
        PageItem right = text({100, 60, 100, 5}, QStringLiteral("1.234,50"));
        right.align = Qt::AlignRight | Qt::AlignVCenter;
        right.font.bold = true;
        page.items.push_back(right);
        if (withLogo && p == 0) {
            QImage logo(16, 8, QImage::Format_ARGB32);
            logo.fill(QColor(20, 90, 160));
            // The left half turns white, so the picture is not one flat colour.
            QPainter(&logo).fillRect(0, 0, 8, 8, Qt::white);
            PageItem picture;
            picture.kind = PageItem::Kind::Picture;
            picture.rect = QRectF(170, 10, 30, 15);
            picture.picture = logo;
            page.items.push_back(picture);
        }
        r.pages.push_back(std::move(page));
        // One outline entry per page, at level 0, pointing 10 mm down that page.
        r.outline.push_back({QStringLiteral("Page %1").arg(p + 1), 0, p, 10});
    }
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the application is constructed, so that the offscreen platform, which needs no
    // display, is the one loaded.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder =
        tk::fuzz::harnessCorpus(tk::fuzz::seedRoot(argc, argv), QStringLiteral("report_preparedreport_fuzz"));
    savePreparedReport(report(1, true), folder + QStringLiteral("/one-page-with-logo"));
    savePreparedReport(report(3, false), folder + QStringLiteral("/three-pages"));
    // An empty report is a seed too, for files with no pages and no outline.
    savePreparedReport(PreparedReport(), folder + QStringLiteral("/no-pages"));
    return 0;
}
