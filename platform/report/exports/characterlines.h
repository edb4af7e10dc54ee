#pragma once

#include "platform/report/pagemodel.h"

namespace tk::report {

// The texts of a page on a character grid of 10 characters and 6 lines per inch, each at the place
// nearest to its place on the page. A text is never cut: one longer than its place pushes what
// follows it on its line to the right, and one that needs more lines than its place has (a text
// running past the right edge of the page wraps between words) pushes the lines below it down.
//
// Given a carriage of maxColumns, the lines fit it: the page's texts are placed from the left edge
// of the leftmost (closer together where they span more columns than the carriage has), a text
// wraps where it would run past the carriage, the texts of a line move left towards their
// neighbours where the line would run past it, and those that still do not fit go on a line of
// their own below.
QStringList characterLines(const Page& page, int maxColumns = 0);

} // namespace tk::report
