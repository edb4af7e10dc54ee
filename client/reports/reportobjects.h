#pragma once

#include "platform/report/definition.h"

namespace tk::client {

// The pieces the client's report definitions are drawn with.

// A text in Arial of the given size, bold or not.
tk::report::ReportObject reportText(const QString& text, QRectF rect, bool bold = false, double points = 10);
// A horizontal rule from (x, y), width long.
tk::report::ReportObject reportRule(double x, double y, double width,
                                    tk::report::RuleStyle style = tk::report::RuleStyle::Single);
// A box framed on every side, filled when background is valid.
tk::report::ReportObject reportBox(QRectF rect, QColor background = {});
// "Page N of M" at the right of a band of the given width.
tk::report::ReportObject pageOfPages(double width);

} // namespace tk::client
