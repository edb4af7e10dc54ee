// The report dialogs as they open: at the size they were designed at, every caption whole.
#include "client/reports/dtm_reports.h"
#include "client/reports/form_r_clientes.h"
#include "client/reports/form_r_orders.h"
#include "client/reports/form_r_suply.h"
#include "client/reports/tests/orderreportfixture.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>

namespace {

// What the dialogs are opened on.
struct Modules
{
    tk::client::Tdtm_relats& relats;
    tk::client::Tdtm_reports& reports;
    tk::client::TDtm_Taskarions& taskarions;
    // The window each dialog gets as its parent.
    QWidget* owner;
};

// A fixed clock, so the dialogs that take a time source open the same way on every run.
QDateTime now() { return tk::values::wallClock(QDate(2024, 3, 5), QTime(10, 0)); }

struct DialogCase
{
    const char* name;
    // Builds the dialog from the modules; the test owns the dialog it returns.
    QDialog* (*make)(const Modules&);
    // The size the dialog must open at.
    QSize size;
};

// Names the case by its name field in test output.
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class ReportDialogSize : public OrderReportFixture, public ::testing::WithParamInterface<DialogCase>
{
protected:
    std::unique_ptr<tk::client::Tdtm_reports> reports;

    void SetUp() override
    {
        OrderReportFixture::SetUp();
        reports = std::make_unique<tk::client::Tdtm_reports>(*geral, *relats);
        // Every case needs the window as owner, so SetUp creates it. TearDown drops the window,
        // then the module, then the fixture.
        createWindow();
    }
    void TearDown() override
    {
        window.reset();
        reports.reset();
        OrderReportFixture::TearDown();
    }
};

TEST_P(ReportDialogSize, OpensAtItsDesignedSizeWithEveryCaptionWhole)
{
    QSize shown, needed;
    QStringList cut;
    onDialog = [&](QDialog& dialog) {
        // Events are processed first, so the layouts and label sizes are settled before anything
        // is measured.
        QApplication::processEvents();
        shown = dialog.size();
        // The layout's minimum size must fit inside the shown size, or some widget would be
        // squeezed.
        needed = dialog.layout()->minimumSize();
        // A visible label narrower than its size hint shows a cut caption; its text is collected
        // for the failure message.
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->isVisible() && label->width() < label->sizeHint().width())
                cut << label->text();
    };
    // The checks after runModal read what the onDialog handler recorded while the dialog was
    // modal.
    std::unique_ptr<QDialog> dialog(GetParam().make({*relats, *reports, *taskarions, window.get()}));
    tk::ui::runModal(*dialog);
    EXPECT_EQ(shown, GetParam().size);
    EXPECT_TRUE(needed.width() <= shown.width() && needed.height() <= shown.height())
        << needed.width() << "x" << needed.height();
    EXPECT_EQ(cut, QStringList{});
}

// Each case builds its dialog with the constructor arguments that dialog takes. Its third value is
// the size the dialog must open at.
INSTANTIATE_TEST_SUITE_P(, ReportDialogSize,
                         ::testing::Values(DialogCase{"Orders",
                                                      [](const Modules& m) -> QDialog* {
                                                          return new tk::client::TForm_r_orders(m.relats, m.taskarions,
                                                                                                now, m.owner);
                                                      },
                                                      {399, 333}},
                                           DialogCase{"StockMovements",
                                                      [](const Modules& m) -> QDialog* {
                                                          return new tk::client::TForm_r_suply(m.relats, now, m.owner);
                                                      },
                                                      {272, 183}},
                                           DialogCase{"Clients",
                                                      [](const Modules& m) -> QDialog* {
                                                          return new tk::client::TForm_r_clientes(m.reports, m.owner);
                                                      },
                                                      {318, 216}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
