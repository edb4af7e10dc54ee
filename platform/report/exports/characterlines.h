#pragma once

#include "platform/report/pagemodel.h"

namespace tk::report {

// The texts of a page on a character grid of 10 characters and 6 lines per inch, each at the place
// nearest to its place on the page. A text is never cut: one longer than its place pushes what
// follows it on its line to the right, and one that needs more lines than its place has (a text
// running past the right edge of the page wraps between words) pushes the lines below it down.
QStringList characterLines(const Page& page);

} // namespace tk::report
