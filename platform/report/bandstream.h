#pragma once

#include "platform/report/bandlayout.h"

namespace tk::report {

// What the engine hands the paginator: bands in print order, and the marks around what should stay
// on one page when it fits.
struct StreamEntry
{
    enum class Kind { Band, KeepBegin, KeepEnd };
    Kind kind = Kind::Band;
    LaidBand band;
    std::vector<OutlineEntry> outline; // entries that point at this band
};

using BandStream = std::vector<StreamEntry>;

struct PageFrame
{
    PageSetup setup;
    LaidBand pageHeader;
    LaidBand pageFooter;
    QString currencySymbol;
};

// Places the bands on pages: a band that does not fit moves to the next page, a band taller than a
// page is split between pages (an object taller than a page is clipped), a kept block starts a new
// page when it fits on one, and page numbers and counts are filled in at the end.
std::vector<Page> paginate(const BandStream& stream, const PageFrame& frame, std::vector<OutlineEntry>* outline);

} // namespace tk::report
