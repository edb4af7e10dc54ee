/*
 * Tests the parts movement report form. Parts and stock movements are written straight into the
 * parts and histpart tables, and printToday opens the form, checks its defaults and presses Print.
 * Each test then inspects the single preview the fixture kept, including its texts, outline, page
 * count and preview settings. lines() rebuilds every movement row from the height-4 texts on each
 * page.
 */
#include "client/reports/form_r_suply.h"
#include "client/reports/tests/orderreportfixture.h"

#include "platform/datasetwidgets/datetimebox.h"
#include "platform/ui/testing/formdriver.h"

using tk::client::TForm_r_suply;
using tk::report::PreparedReport;

namespace {

class MovementReport : public OrderReportFixture
{
protected:
    static void addPart(int code, const QString& description)
    {
        exec(QStringLiteral("insert into parts (c_codpart, c_description, c_excluido) values (%1, '%2', false)")
                 .arg(code)
                 .arg(description));
    }
    static void addMovement(int code, int part, double quantity, int kind, double before, double after,
                            const QString& when)
    {
        // Arguments fill code, part, quantity, kind and the balances before and after; description
        // and user are fixed as 'note' and 1.
        exec(QStringLiteral("insert into histpart (c_codhist, c_codpart, c_quantidade, c_tipomov, c_saldoantes, "
                            "c_saldoapos, c_descri, c_codusu, c_data) values (%1, %2, %3, %4, %5, %6, 'note', 1, '%7')")
                 .arg(code)
                 .arg(part)
                 .arg(quantity)
                 .arg(kind)
                 .arg(before)
                 .arg(after)
                 .arg(when));
    }
    // 25 movements of part 3 "Nut", which fill the first page, and 5 of part 5 "Washer" for the second.
    static void addTwoPagesOfMovements()
    {
        addPart(3, "Nut");
        addPart(5, "Washer");
        // Codes run on across both parts, so no two movements share one.
        int code = 0;
        for (int i = 0; i < 25; ++i)
            addMovement(++code, 3, 1, 1, i, i + 1, QStringLiteral("2024-03-05 09:%1:00.000").arg(i, 2, 10, QChar('0')));
        for (int i = 0; i < 5; ++i)
            addMovement(++code, 5, 1, 1, i, i + 1, QStringLiteral("2024-03-05 11:%1:00.000").arg(i, 2, 10, QChar('0')));
    }
    // Prints from the form as the user does when it opens: today, "&Print".
    void printToday()
    {
        createWindow();
        // Checks the defaults before pressing Print: the start date is today and the end time is
        // 23:59:59.999.
        onDialog = [&](QDialog& dialog) {
            EXPECT_EQ(dialog.findChild<tk::dataset::DateTimeBox*>("cxTimeEdit2")->time(), QTime(23, 59, 59, 999));
            EXPECT_EQ(dialog.findChild<tk::dataset::DateTimeBox*>("wwDBDateTimePicker1")->date(), kNow.date());
            tk::ui::testing::clickButton(static_cast<QWidget&>(dialog), "&Print");
        };
        TForm_r_suply form(
            *relats, [] { return kNow; }, window.get());
        // Returns once the form closes, after the fixture's handler has kept the preview.
        tk::ui::runModal(form);
        ASSERT_EQ(previews.size(), 1u);
    }
    // Each movement line without its date: part, quantity, balance before and after, kind.
    static QList<QStringList> lines(const PreparedReport& report)
    {
        QList<QStringList> out;
        for (const auto& page : report.pages) {
            // The line is reset per page, so cells from two pages are never joined.
            QStringList line;
            for (const auto& item : page.items)
                if (item.kind == tk::report::PageItem::Kind::Text && qFuzzyCompare(item.rect.height(), 4.0)) {
                    line << item.text;
                    // Six cells make one line, and the second cell (the date) is dropped; for
                    // example {"3", date, "1", "8", "9", "1"} becomes {"3", "1", "8", "9", "1"}.
                    if (line.size() == 6) {
                        line.removeAt(1);
                        out << line;
                        line.clear();
                    }
                }
        }
        return out;
    }
};

TEST_F(MovementReport, OpensOnTodaysWholeDayAndPrintsItsLastSecond)
{
    addPart(7, "Bolt");
    // The same day boundaries as the orders test, so only quantities 12 and 13 should print.
    addMovement(1, 7, 11, 1, 0, 11, "2024-03-04 23:59:59.999");
    addMovement(2, 7, 12, 1, 11, 23, "2024-03-05 00:00:00.000");
    addMovement(3, 7, 13, 1, 23, 36, "2024-03-05 23:59:59.500");
    addMovement(4, 7, 14, 1, 36, 50, "2024-03-06 00:00:00.000");
    printToday();
    QStringList quantities;
    for (const QStringList& line : lines(previews[0]))
        quantities << line[1];
    EXPECT_EQ(quantities, (QStringList{"12", "13"}));
    EXPECT_TRUE(texts(previews[0]).contains("Page 1 of 1"));
    // The preview opens maximised at page-width zoom and offers no export formats.
    EXPECT_TRUE(previews[0].preview.maximized);
    EXPECT_TRUE(previews[0].preview.pageWidthZoom);
    EXPECT_TRUE(previewExports[0].empty());
}

TEST_F(MovementReport, APartPerGroupLowerCodeFirstAndARemovalAsPrinted)
{
    // Washer is added before Nut, so the group order must come from the part code. Within Nut, the
    // 09:30 movement is inserted after the 10:00 one yet prints first. The kind 2 removal prints
    // quantity 2 with balances 10 to 8.
    addPart(5, "Washer");
    addPart(3, "Nut");
    addMovement(1, 5, 4, 1, 0, 4, "2024-03-05 09:00:00.000");
    addMovement(2, 3, 2, 2, 10, 8, "2024-03-05 10:00:00.000");
    addMovement(3, 3, 1, 1, 8, 9, "2024-03-05 09:30:00.000");
    printToday();
    const PreparedReport& report = previews[0];
    QStringList outline;
    for (const auto& entry : report.outline)
        outline << entry.text;
    EXPECT_EQ(outline, (QStringList{"Nut", "Washer"}));
    const QStringList all = texts(report);
    EXPECT_LT(all.indexOf("Nut"), all.indexOf("Washer"));
    EXPECT_EQ(lines(report),
              (QList<QStringList>{{"3", "1", "8", "9", "1"}, {"3", "2", "10", "8", "2"}, {"5", "4", "0", "4", "1"}}));
}

TEST_F(MovementReport, AGroupThatFitsOnAPageIsNotSplitAcrossTwo)
{
    addTwoPagesOfMovements();
    printToday();
    const PreparedReport& report = previews[0];
    ASSERT_EQ(report.pageCount(), 2);
    // Collects the group headers printed on the page with the given index.
    const auto partsOn = [&](int page) {
        QStringList parts;
        for (const auto& item : report.pages[size_t(page)].items)
            if (item.kind == tk::report::PageItem::Kind::Text && (item.text == "Nut" || item.text == "Washer"))
                parts << item.text;
        return parts;
    };
    EXPECT_EQ(partsOn(0), QStringList{"Nut"}) << "the second group would not fit under the first";
    EXPECT_EQ(partsOn(1), QStringList{"Washer"});
    EXPECT_EQ(lines(report).size(), 30);
    ASSERT_EQ(report.outline.size(), 2u);
    // The outline's second group points at page index 1.
    EXPECT_EQ(report.outline[1].page, 1);
    EXPECT_TRUE(texts(report).contains("Page 2 of 2"));
}

TEST_F(MovementReport, ThePreviewOpensMaximisedAtPageWidthWithItsPagesAndGroupsOutlined)
{
    addTwoPagesOfMovements();
    PreviewLook look;
    // Runs while the preview is still up, so its look is read before it closes.
    onPreview = [&](tk::report::PreviewDialog& preview) { look = lookOf(preview); };
    printToday();
    EXPECT_TRUE(look.maximized);
    // The page should leave 8 pixels of the view's width free, give or take 2.
    EXPECT_NEAR(look.widthLeft, 8, 2) << "the page fills the width of the view";
    // Pages are listed at the top level, with each group indented by two spaces under its page.
    EXPECT_EQ(look.outline, (QStringList{"Page 1", "  Nut", "Page 2", "  Washer"}));
}

} // namespace
