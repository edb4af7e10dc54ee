/*
 * Tests that report preparation places texts on pages in millimetres, with the page's top-left
 * corner at zero and a 10 mm margin around the printable area. They build definitions in code over
 * the fixture's order data, run prepare and check where each text lands. The shared workOrders
 * definition nests part lines in items in orders, so its tests trace how bands stack, how sums
 * reset and how line numbers restart. Other tests cover page breaks, growing texts, keeping a
 * group together, bands taller than a page, and the messages for names the data lacks.
 */
#include "reportfixture.h"

#include "platform/report/reporterror.h"
#include "platform/report/textlayout.h"

using namespace tk::report;

namespace {

class EngineTest : public ReportFixture
{
protected:
    // Orders, their items and part lines, with item and order sums and the item's line number.
    ReportDefinition workOrders()
    {
        ReportDefinition def;
        // Rects inside a band are relative to the band, and prepared items are shifted by the 10
        // mm margin, so "Orders" lands at (10, 10).
        def.reportTitle = band("title", 20, {text("Orders", {0, 0, 100, 8})});
        DataBand lines;
        lines.dataSet = "qry_r_suplies";
        lines.row = band("line", 5, {text("[c_qtde] x [c_preco] = [clc_total]", {10, 0, 100, 5})});
        DataBand items;
        items.dataSet = "qry_r_items";
        items.header = band("itemsHeader", 6, {text("Items:", {0, 0, 50, 6})});
        items.row = band("item", 6, {text("Item [Line]", {0, 0, 50, 6})});
        // This footer shows the sum named item, which the sums list ties to itemFooter, so it
        // starts again for each item instead of running on through the order.
        items.rowFooter = band("itemFooter", 6, {text("Item total [Sum:item]", {0, 0, 80, 6})});
        items.rowFooter.objects[0].format = "%2.2m";
        items.details.push_back(lines);
        DataBand order;
        order.dataSet = "orders";
        order.row = band("order", 8, {text("Order [C_codwork]", {0, 0, 50, 8})});
        // Two sums are added in one expression. item2 totals every line's clc_total within the
        // order, extra totals the items' c_seqitem, and both belong to orderFooter.
        order.rowFooter = band("orderFooter", 8, {text("[Sum:item2 + Sum:extra]", {0, 0, 80, 8})});
        order.rowFooter.objects[0].format = "%2.2m";
        order.details.push_back(items);
        def.data.push_back(order);
        // Each entry gives a sum's name, the dataset it reads, the field it adds up and the footer
        // band it belongs to.
        def.sums = {{"item", "qry_r_suplies", "clc_total", "itemFooter"},
                    {"item2", "qry_r_suplies", "clc_total", "orderFooter"},
                    {"extra", "qry_r_items", "c_seqitem", "orderFooter"}};
        return def;
    }
};

TEST_F(EngineTest, BandsStackDownThePageInMillimetres)
{
    // One order with two items, each item holding one line with c_qtde 3 and c_preco 2.5.
    fillOrders(1, 2, {{3, 2.5}});
    const PreparedReport r = prepare(workOrders());
    ASSERT_EQ(r.pageCount(), 1);
    const Page& p = r.pages[0];
    EXPECT_EQ(p.size, QSizeF(210, 297));
    // title 20, order 8, header 6 kept with item 1 (6), one line (5), footer (6), item 2 ...
    EXPECT_EQ(find(p, "Orders")->rect, QRectF(10, 10, 100, 8));
    // The 20 mm title below the 10 mm margin puts order 1 at 30. Its 8 mm row puts the items
    // header at 38, and the header's 6 mm puts item 1 at 44.
    EXPECT_EQ(find(p, "Order 1")->rect.top(), 30);
    EXPECT_EQ(find(p, "Items:")->rect.top(), 38);
    EXPECT_EQ(find(p, "Item 1")->rect.top(), 44);
    // The 5 mm line band sits at 50, and its text keeps its own 10 mm indent, so 10 + 10 = 20. The
    // 6 mm item footer then runs from 55, which puts item 2 at 61.
    EXPECT_EQ(find(p, "3 x 2.5 = 7.5")->rect, QRectF(20, 50, 100, 5));
    EXPECT_EQ(find(p, "Item 2")->rect.top(), 61);
    // The items header prints once per order, not before each item.
    EXPECT_EQ(texts(p).count("Items:"), 1);
}

TEST_F(EngineTest, SumsResetAfterTheFooterThatShowsThemAndLinesCountWithinTheirMaster)
{
    // Each item gets two lines: 3 x 2.5 = 7.5 and 1 x 10 = 10, so each item totals 17.50.
    fillOrders(2, 2, {{3, 2.5}, {1, 10}});
    const QStringList t = texts(prepare(workOrders()).pages[0]);
    // each item: 7.5 + 10; each order: two items plus their numbers 1 + 2
    EXPECT_EQ(t.filter("Item total").join("|"),
              "Item total $17.50|Item total $17.50|Item total $17.50|Item total $17.50");
    // For each of the two orders, item2 gives 2 x 17.50 = 35 and extra adds the item numbers 1 + 2
    // = 3, so the footer shows 38.00.
    EXPECT_EQ(t.filter(QRegularExpression("^\\$")).join("|"), "$38.00|$38.00");
    // Line counts the items within their order, so it starts at 1 again for the second order.
    EXPECT_EQ(t.filter(QRegularExpression("^Item \\d$")).join("|"), "Item 1|Item 2|Item 1|Item 2");
}

TEST_F(EngineTest, AGrowingTextPushesDownWhatLiesBelowIt)
{
    fillOrders(1, 0, {});
    ReportDefinition def;
    DataBand order;
    order.dataSet = "orders";
    // Two hundred words in a 40 mm wide column need far more than the band's 20 mm.
    const QString longText = QString("word ").repeated(200);
    order.row =
        band("order", 20,
             {text(longText, {0, 0, 40, 5}, true), text("below", {0, 5, 40, 5}), text("beside", {50, 0, 40, 5})});
    def.data.push_back(order);
    const PreparedReport r = prepare(def);
    const Page& p = r.pages[0];
    // textHeight measures the height the text needs at 40 mm with the default font, and the layout
    // is expected to give the grown item exactly that height.
    const double need = textHeight(longText, TextFont{}, 40, true);
    ASSERT_GT(need, 20);
    EXPECT_NEAR(p.items[0].rect.height(), need, 1e-9);
    // "below" moves down by the text's growth: its top of 15 plus need - 5 gives 10 + need.
    EXPECT_NEAR(find(p, "below")->rect.top(), 10 + need, 1e-9);
    // "beside" shares no horizontal span with the long text, so it stays at the band's top.
    EXPECT_EQ(find(p, "beside")->rect.top(), 10);
}

TEST_F(EngineTest, ABandThatDoesNotFitMovesToTheNextPageAndPagesAreCounted)
{
    // Thirty orders with 20 mm rows and no items.
    fillOrders(30, 0, {});
    ReportDefinition def;
    DataBand order;
    order.dataSet = "orders";
    order.row = band("order", 20, {text("Order [C_codwork]", {0, 0, 50, 8})});
    def.data.push_back(order);
    def.pageFooter = band("footer", 10, {text("Page [Page] of [TotalPages]", {100, 2, 90, 6})});
    const PreparedReport r = prepare(def);
    // 297 - 20 margins - 10 footer = 267 mm: 13 orders a page
    ASSERT_EQ(r.pageCount(), 3);
    EXPECT_TRUE(texts(r.pages[0]).contains("Order 13"));
    // Order 14 does not fit below 13 x 20 = 260 mm, so it starts page 2 at the top margin.
    // Thirteen, thirteen and four orders make three pages.
    EXPECT_EQ(find(r.pages[1], "Order 14")->rect.top(), 10);
    // The footer sits on the bottom margin: 297 - 10 - 10 = 277, plus its text's 2 mm offset. Page
    // 1 already shows the final total of 3.
    EXPECT_EQ(find(r.pages[0], "Page 1 of 3")->rect.top(), 297 - 10 - 10 + 2);
    EXPECT_TRUE(find(r.pages[2], "Page 3 of 3"));
}

TEST_F(EngineTest, AGroupStartsOnANewPageWhenItFitsThereButNotInTheRest)
{
    fillOrders(3, 0, {});
    // Orders 1 and 2 form group A and order 3 forms group B.
    exec("update taskarions set c_shortdescription = case when c_codwork < 3 then 'A' else 'B' end");
    ReportDefinition def;
    DataBand order;
    order.dataSet = "orders";
    order.groupField = "c_shortdescription";
    order.keepGroupTogether = true;
    order.outlineText = "Group [c_shortdescription]";
    order.groupHeader = band("gh", 10, {text("Group [c_shortdescription]", {0, 0, 50, 8})});
    // With 100 mm rows, the header and two orders end group A at 220 mm. That leaves 67 mm, less
    // than group B's 110 mm but within a fresh page's 277.
    order.row = band("order", 100, {text("Order [C_codwork]", {0, 0, 50, 8})});
    def.data.push_back(order);
    const PreparedReport r = prepare(def);
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_TRUE(texts(r.pages[0]).contains("Order 2"));
    EXPECT_EQ(find(r.pages[1], "Group B")->rect.top(), 10);
    // There is one outline entry per group, taken from outlineText. Pages count from zero, so page
    // 1 is the second.
    ASSERT_EQ(r.outline.size(), 2u);
    EXPECT_EQ(r.outline[1].text, "Group B");
    EXPECT_EQ(r.outline[1].page, 1);
}

TEST_F(EngineTest, AnEmptySelectionPrintsTheTitleOnly)
{
    // With no orders, the data band, its header and its footers print nothing.
    fillOrders(0, 0, {});
    const PreparedReport r = prepare(workOrders());
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_EQ(texts(r.pages[0]), QStringList{"Orders"});
}

TEST_F(EngineTest, ABandTallerThanAPageIsSplitAcrossPages)
{
    fillOrders(1, 0, {});
    ReportDefinition def;
    DataBand order;
    order.dataSet = "orders";
    // A 600 mm band against 277 mm of printable height needs three pages.
    order.row = band("order", 600,
                     {text("top", {0, 0, 50, 8}), text("middle", {0, 300, 50, 8}), text("tall", {60, 0, 50, 590})});
    def.data.push_back(order);
    const PreparedReport r = prepare(def);
    ASSERT_EQ(r.pageCount(), 3);
    EXPECT_EQ(find(r.pages[0], "top")->rect.top(), 10);
    EXPECT_EQ(find(r.pages[0], "tall")->rect.bottom(), 287); // clipped at the page's foot
    // The second page continues the band at 277 mm into it, so "middle", 300 mm into the band,
    // lands at 10 + 300 - 277 = 33.
    EXPECT_EQ(find(r.pages[1], "middle")->rect.top(), 10 + 300 - 277);
}

// A growing text too long for a page prints its lines on as many pages as it needs, and what lies
// below it follows its last line.
TEST_F(EngineTest, ATextTallerThanAPageGoesOnOnTheNextPages)
{
    fillOrders(1, 0, {});
    QStringList words;
    // Three thousand words make a text that needs at least three pages at 190 mm.
    for (int i = 0; i < 3000; ++i)
        words << QStringLiteral("w%1").arg(i);
    exec("update taskarions set c_shortdescription = :p1", {words.join(' ')});
    ReportDefinition def;
    DataBand order;
    order.dataSet = "orders";
    order.row = band("order", 20, {text("[c_shortdescription]", {0, 0, 190, 6}, true), text("after", {0, 10, 50, 6})});
    def.data.push_back(order);
    const PreparedReport r = prepare(def);
    ASSERT_GE(r.pageCount(), 3);
    QString printed;
    const PageItem* last = nullptr;
    // Every item other than "after" is a piece of the one long text. Joined in page order, the
    // pieces must rebuild it exactly, and none may end below 287 mm, the page foot less the
    // margin.
    for (const Page& page : r.pages)
        for (const PageItem& item : page.items)
            if (item.text != "after") {
                printed += item.text;
                last = &item;
                EXPECT_LE(item.rect.bottom(), 287 + 1e-9);
            }
    EXPECT_EQ(printed, words.join(' '));
    const PageItem* after = find(r.pages.back(), "after");
    ASSERT_NE(after, nullptr);
    ASSERT_NE(last, nullptr);
    // "after" must start no higher than the foot of the last piece, measured with the same
    // textHeight.
    EXPECT_GE(after->rect.top(), last->rect.top() + textHeight(last->text, last->font, 190, true) - 1e-6);
}

// Two texts side by side that both go on past a page push what lies below them down once, by the
// taller of the two, not by both together.
TEST_F(EngineTest, TwoTextsSideBySideGoingOnPushWhatFollowsOnce)
{
    fillOrders(1, 0, {});
    QStringList words;
    for (int i = 0; i < 1500; ++i)
        words << QStringLiteral("w%1").arg(i);
    exec("update taskarions set c_shortdescription = :p1", {words.join(' ')});
    ReportDefinition def;
    DataBand order;
    order.dataSet = "orders";
    order.row = band("order", 20,
                     {text("[c_shortdescription]", {0, 0, 90, 6}, true),
                      text("[c_shortdescription]", {100, 0, 90, 6}, true), text("after", {0, 10, 50, 6})});
    def.data.push_back(order);
    const PreparedReport r = prepare(def);
    ASSERT_GE(r.pageCount(), 2);
    const PageItem* after = find(r.pages.back(), "after");
    ASSERT_NE(after, nullptr);
    double lowest = 0;
    for (const PageItem& item : r.pages.back().items)
        if (item.text != "after")
            lowest = std::max(lowest, item.rect.bottom());
    // "after" keeps its 10 - 6 = 4 mm gap below the declared text height. The gap is measured from
    // the lower of the two texts' last pieces, so the two growths are not added together.
    EXPECT_NEAR(after->rect.top(), lowest + 4, 1e-6);
}

TEST_F(EngineTest, MarkupAndControlCharactersPrintAsPlainText)
{
    fillOrders(1, 0, {});
    // The data holds markup, a control character, a bracketed name and a tab.
    exec("update taskarions set c_shortdescription = :p1", {QString("<b>bold</b>\x01[Page]\ttab")});
    ReportDefinition def;
    DataBand order;
    order.dataSet = "orders";
    order.row = band("order", 8, {text("[c_shortdescription]", {0, 0, 150, 8})});
    def.data.push_back(order);
    // The control character and the tab print as spaces, the markup stays literal, and a [Page]
    // that comes from the data is not expanded.
    EXPECT_EQ(texts(prepare(def).pages[0]), QStringList{"<b>bold</b> [Page] tab"});
}

TEST_F(EngineTest, ADefinitionNamingWhatIsNotThereSaysWhat)
{
    fillOrders(1, 0, {});
    ReportDefinition def;
    DataBand order;
    order.dataSet = "orders";
    order.row = band("order", 8, {text("[c_nothing]", {0, 0, 50, 8})});
    def.data.push_back(order);
    // errorOf returns the message of the thrown error, which names the unknown field.
    EXPECT_EQ(errorOf([&] { prepare(def); }), "The report names no field 'c_nothing'");
    // Pointing the band at a dataset the data lacks gives the dataset message instead.
    def.data[0].dataSet = "missing";
    EXPECT_EQ(errorOf([&] { prepare(def); }), "The report names no dataset 'missing'");
}

} // namespace
