/*
 * Equality for prepared reports and their items, compared field by field, as the fuzz harness uses
 * it to check that a saved report reads back the same.
 */
#include "platform/report/pagemodel.h"

namespace tk::report {

bool operator==(const PageItem& a, const PageItem& b)
{
    // Pictures are compared after conversion to one pixel format, so the same pixels held in
    // another format still match; line widths are compared fuzzily.
    return a.kind == b.kind && a.rect == b.rect && a.text == b.text && a.value == b.value && a.font == b.font
        && a.align == b.align && a.wordWrap == b.wordWrap && a.color == b.color && a.background == b.background
        && a.frame == b.frame && qFuzzyCompare(a.lineWidth, b.lineWidth) && a.rule == b.rule && a.checked == b.checked
        && a.picture.convertToFormat(QImage::Format_ARGB32) == b.picture.convertToFormat(QImage::Format_ARGB32);
}

static bool sameEntry(const OutlineEntry& a, const OutlineEntry& b)
{
    // Adding 1 keeps y of 0 comparable, since qFuzzyCompare fails when either value is 0.
    return a.text == b.text && a.level == b.level && a.page == b.page && qFuzzyCompare(1 + a.y, 1 + b.y);
}

bool PreparedReport::operator==(const PreparedReport& other) const
{
    // The preview options take no part in equality.
    if (title != other.title || pages.size() != other.pages.size() || outline.size() != other.outline.size())
        return false;
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].size != other.pages[i].size || pages[i].items != other.pages[i].items)
            return false;
    for (size_t i = 0; i < outline.size(); ++i)
        if (!sameEntry(outline[i], other.outline[i]))
            return false;
    return true;
}

} // namespace tk::report
