/*
 * Builds the report objects that the client's report definitions place: texts, rules, framed boxes
 * and the page counter. Each is a ReportObject with only the fields of its kind set.
 */
#include "client/reports/reportobjects.h"

namespace tk::client {

using namespace tk::report;

ReportObject reportText(const QString& text, QRectF rect, bool bold, double points)
{
    ReportObject o;
    o.text = text;
    o.rect = rect;
    o.hasFont = true;
    o.font.bold = bold;
    o.font.pointSize = points;
    return o;
}

ReportObject reportRule(double x, double y, double width, RuleStyle style)
{
    ReportObject o;
    o.kind = ObjectKind::Rule;
    // A rule is a rectangle of zero height, so only x, y and width matter.
    o.rect = QRectF(x, y, width, 0);
    o.rule = style;
    return o;
}

ReportObject reportBox(QRectF rect, QColor background)
{
    ReportObject o;
    o.kind = ObjectKind::Box;
    o.rect = rect;
    o.frame = int(FrameLine::All);
    o.background = background;
    return o;
}

ReportObject pageOfPages(double width)
{
    // The counter is 60 wide and ends at the band's right edge, 4 below its top; for a width of
    // 277 it starts at 217.
    ReportObject o = reportText(QStringLiteral("Page [Page] of [TotalPages]"), {width - 60, 4, 60, 5});
    o.align = Qt::AlignRight | Qt::AlignTop;
    return o;
}

} // namespace tk::client
