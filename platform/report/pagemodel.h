#pragma once

#include "platform/report/definition.h"

#include "platform/values/shownvalue.h"

#include <QImage>
#include <QSizeF>
#include <vector>

namespace tk::report {

// One primitive of a prepared page, placed in mm from the page's top left corner.
struct PageItem
{
    enum class Kind { Text, Rect, Line, Picture, CheckBox };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    values::ShownValue value; // the number or date the text shows, when it shows one and nothing else
    TextFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    QColor color = Qt::black;
    QColor background;
    int frame = int(FrameLine::None);
    double lineWidth = 0.2;
    RuleStyle rule = RuleStyle::Single;
    QImage picture;
    bool checked = false;
};

struct Page
{
    QSizeF size; // mm
    std::vector<PageItem> items;
};

struct OutlineEntry
{
    QString text;
    int level = 0;
    int page = 0; // 0-based
    double y = 0; // mm
};

// A report laid out into pages: what the preview shows, printers print and every export writes.
struct PreparedReport
{
    QString title;
    PreviewOptions preview;
    std::vector<Page> pages;
    std::vector<OutlineEntry> outline;

    int pageCount() const { return int(pages.size()); }
    bool operator==(const PreparedReport& other) const;
};

bool operator==(const PageItem& a, const PageItem& b);

} // namespace tk::report
