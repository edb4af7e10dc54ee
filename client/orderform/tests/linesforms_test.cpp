// The part-line and service-line forms: what a code brings, what the boxes show, the hours rule.
#include "client/orderform/tests/orderformfixture.h"

using tk::dataset::ClientDataSet;

namespace {

// Every test starts from the fixture's master data plus order 20, whose one item already holds a
// part line at sequence 1 (part 3, quantity 1, price 2.5), so an added part line lands at sequence
// 2.
class LineForms : public OrderFormFixture
{
protected:
    // Order 20, its item 1 current and its lines selected, as the item form leaves them.
    void SetUp() override
    {
        OrderFormFixture::SetUp();
        storeOrder(20, {"Fan"});
        standOnFirstItem(20);
    }
};

// One typed part code and quantity with what should follow: the description expected both in the
// form's name box and in the stored c_desc, the stored price, and the total as the currency box
// formats it.
struct PartCase
{
    const char* name;
    const char* code;
    const char* quantity;
    const char* description; // shown and stored
    double price;
    const char* total;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

class PartLine : public LineForms, public ::testing::WithParamInterface<PartCase>
{
};

TEST_P(PartLine, ATypedCodeBringsTheCataloguesDescriptionAndPriceAndTheTotalFollows)
{
    QString shownName, total;
    // The step runs only when the modal part form comes up during the command: it types code and
    // quantity, reads the two boxes before OK closes the form, then clicks OK.
    then("Form_cadsuplie", [&](QDialog& form) {
        type(form, "cxDBButtonEdit1", GetParam().code);
        type(form, "fcCalcEdit1", GetParam().quantity);
        shownName = textOf(form, "cxTextEdit1");
        total = textOf(form, "cxCurrencyEdit1");
        click(form, "TeButton1");
    });
    run([&] { runCommand("AddPartLine"); });
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(shownName, GetParam().description);
    EXPECT_EQ(total, GetParam().total);
    // Sequence 2 is the new line, since the fixture's line holds 1.
    EXPECT_EQ(stored("select c_desc from suplies where c_seqsuplie=2").toString(), GetParam().description);
    EXPECT_DOUBLE_EQ(stored("select c_preco from suplies where c_seqsuplie=2").toDouble(), GetParam().price);
    // Checks the dataset's own calculated total, e.g. FractionalQuantity gives 2.5 times 0.5,
    // which is 1.25.
    EXPECT_DOUBLE_EQ(taskarions->cds_suplies().value("Clc_total").toDouble(),
                     GetParam().price * QString(GetParam().quantity).toDouble());
}

// KnownPart uses part 3 from the fixture catalogue (Fan at 2.5), so quantity 3 totals 7.50;
// UnknownPart uses a code absent from parts, which must leave the description empty, the price 0
// and the total 0.00.
INSTANTIATE_TEST_SUITE_P(, PartLine,
                         ::testing::Values(PartCase{"KnownPart", "3", "3", "Fan", 2.5, "7.50"},
                                           PartCase{"UnknownPart", "99", "2", "", 0.0, "0.00"},
                                           PartCase{"FractionalQuantity", "3", "0.5", "Fan", 2.5, "1.25"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The catalogue retail price of part 3 rises to 9, yet editing the existing line must still show
// and store 2.5; a count of 1 shows the edit added no row.
TEST_F(LineForms, AStoredLineKeepsItsPriceWhenTheCatalogueChanges)
{
    exec("update parts set c_varejo=9 where c_codpart=3");
    QString total;
    then("Form_cadsuplie", [&](QDialog& form) {
        total = textOf(form, "cxCurrencyEdit1");
        click(form, "TeButton1");
    });
    run([&] { runCommand("EditPartLine"); });
    EXPECT_EQ(total, "2.50");
    EXPECT_DOUBLE_EQ(stored("select c_preco from suplies where c_seqsuplie=1").toDouble(), 2.5);
    EXPECT_EQ(count("suplies"), 1);
}

TEST_F(LineForms, AQuantityThatIsNotANumberIsRefusedAndTheLastOneKept)
{
    then("Form_cadsuplie", [&](QDialog& form) {
        type(form, "fcCalcEdit1", "abc");
        // The box falls back to 1, the quantity the line already had.
        EXPECT_EQ(textOf(form, "fcCalcEdit1"), "1");
        click(form, "TeButton1");
    });
    run([&] { runCommand("EditPartLine"); });
    ASSERT_EQ(messages.boxes().size(), 1);
    EXPECT_EQ(messages.boxes().front().type, tk::ui::MessageType::Warning);
    EXPECT_DOUBLE_EQ(stored("select c_qtde from suplies where c_seqsuplie=1").toDouble(), 1.0);
}

struct HoursCase
{
    const char* name;
    const char* billable;
    const char* noCharge;
    bool saved;
};

void PrintTo(const HoursCase& c, std::ostream* os) { *os << c.name; }

class ServiceHours : public LineForms, public ::testing::WithParamInterface<HoursCase>
{
};

// Both values are read inside the step right after OK, while the form would still be up after a
// refusal and the new row not yet posted.
TEST_P(ServiceHours, NoChargeHoursMayNotExceedBillableHours)
{
    bool stayed = false;
    ClientDataSet::State state{};
    then("form_CadWorkService", [&](QDialog& form) {
        type(form, "fcCalcEdit1", GetParam().billable);
        type(form, "fcCalcEdit2", GetParam().noCharge);
        click(form, "TeButton1");
        stayed = form.isVisible();
        state = taskarions->cds_workservices().state();
    });
    run([&] { runCommand("AddServiceLine"); });
    // A refused case stores nothing and leaves the form visible; a saved case stores one row and
    // closes it.
    EXPECT_EQ(count("workservices"), GetParam().saved ? 1 : 0);
    EXPECT_EQ(stayed, !GetParam().saved);
    if (GetParam().saved) {
        EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
        return;
    }
    ASSERT_EQ(messages.texts(), QStringList{"\"No charge hours\" cannot be bigger that \"Billable hours\"!"});
    EXPECT_EQ(messages.boxes().front().type, tk::ui::MessageType::Information);
    EXPECT_EQ(state, ClientDataSet::State::Insert) << "nothing was posted";
}

// Equal shows the limit is inclusive (2 against 2 saves); NoneBilled shows that any no-charge
// hours are refused when nothing is billed.
INSTANTIATE_TEST_SUITE_P(, ServiceHours,
                         ::testing::Values(HoursCase{"Equal", "2", "2", true}, HoursCase{"Below", "2", "1.5", true},
                                           HoursCase{"Above", "2", "2.5", false},
                                           HoursCase{"NoneBilled", "0", "0.25", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineForms, AServiceLineShowsItsNamesAndKeepsAnEndBeforeItsStart)
{
    // A stored service line whose end date lies a day before its start, naming service 8 (Visit)
    // and tech 6 (Ana) from the fixture.
    exec("insert into workservices (c_codorder, c_seqitem, c_seqservice, c_codtaxaservico, c_codtech, c_startdate, "
         "c_enddate, c_horascobradas, c_horasnaocobradas, c_excluido) values (20, 1, 1, 8, 6, '2024-03-05', "
         "'2024-03-04', 1, 0, false)");
    // The row was written straight into the table, so the dataset must fetch again to see it.
    taskarions->cds_workservices().refresh();
    then("form_CadWorkService", [&](QDialog& form) {
        EXPECT_EQ(textOf(form, "cxTextEdit1"), "Visit");
        EXPECT_EQ(textOf(form, "cxTextEdit2"), "Ana");
        type(form, "fcCalcEdit3", "0.5");
        click(form, "TeButton1");
    });
    run([&] { runCommand("EditServiceLine"); });
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
    // One concatenated value checks both that the earlier end date survived the save and that the
    // 0.5 typed into fcCalcEdit3 was stored as travel hours.
    EXPECT_EQ(stored("select c_enddate || '/' || c_horasviagem from workservices where c_seqservice=1"),
              "2024-03-04/0.5");
}

} // namespace
