#pragma once

#include "platform/report/pagemodel.h"

#include <vector>

namespace tk::report {

// A page cut into horizontal strips, top to bottom, each one paragraph of a word processor's flowing
// text. Word processors open thousands of pages of paragraphs in seconds but slow down with every
// object placed on a page, so texts and check boxes become lines of text at tab stops, rules
// underlined tabs, and boxes and fills the borders and shading of the paragraphs they enclose.
struct Slice
{
    enum class Kind { Gap, Line, Rule };
    Kind kind = Kind::Gap;
    double top = 0; // mm from the page's top edge
    double height = 0;
    // Line: its texts and check boxes, left to right; Rule: its rules.
    std::vector<const PageItem*> items;
    // A line with a text that wraps over several lines: it grows with its text.
    bool grows = false;
    // The innermost box or filled or framed text the strip lies in.
    const PageItem* decor = nullptr;
};

std::vector<Slice> pageSlices(const Page& page);

// The height of one line of text in a font, mm.
double lineHeight(const TextFont& font);

} // namespace tk::report
