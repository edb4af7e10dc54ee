#pragma once

#include "platform/report/expression.h"
#include "platform/report/pagemodel.h"

namespace tk::report {

// A text that shows the page number or count, filled in once every page is placed.
struct PageText
{
    size_t item = 0;
    QString text;
    QString format;
};

// One printed instance of a band: its primitives relative to the band's top, and its final height.
struct LaidBand
{
    double height = 0;
    std::vector<PageItem> items;
    std::vector<PageText> pageTexts;
};

struct LayoutContext
{
    const QHash<QString, Style>* styles = nullptr;
    QString currencySymbol;
    NameResolver resolve;
};

// Fills the band's texts, grows the stretching objects, moves down what lies below them, and grows
// the band to hold everything.
LaidBand layoutBand(const Band& band, const LayoutContext& context);

} // namespace tk::report
