// The registered-computers edit form and the window's operations over the server's own table.
#include "windowfixture.h"

#include "shared/form_cadpc.h"

#include "platform/ui/silentabort.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

using namespace tk::server;
using tk::dataset::ClientDataSet;
using tk::shared::TForm_CadPc;
using tk::ui::MessageResult;
using tk::ui::testing::clickButton;
using tk::ui::testing::typeText;

namespace {

using ComputersTest = ServerWindowTest;

// Two adds in a row get codes 1 and 2 and reach the table at once: no pending change remains and
// no message box appears.
TEST_F(ComputersTest, AddedComputersAreStoredAtOnceWithTheNextCode)
{
    // Each pass installs a fresh handler that answers the one modal form AddComputer opens.
    for (const QString name : {"RECEPTION", "WORKSHOP-2"}) {
        tk::ui::ScopedModalHandler handler([&](QDialog& form) {
            auto& edit = static_cast<TForm_CadPc&>(form);
            EXPECT_EQ(form.windowTitle(), "Computer");
            EXPECT_EQ(dtm->cds_pcs.state(), ClientDataSet::State::Insert) << "the form opens on a new row";
            typeText(*edit.nameEdit(), name);
            clickButton(form, "&Ok");
        });
        window->AddComputer();
    }
    EXPECT_EQ(computers(), (QStringList{"1|RECEPTION", "2|WORKSHOP-2"}));
    EXPECT_EQ(dtm->cds_pcs.recordCount(), 2);
    // A change count of 0 shows each row was applied to the database, not left pending in the data
    // set.
    EXPECT_EQ(dtm->cds_pcs.changeCount(), 0);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// How an edit form is left without "&Ok".
enum class Leave { CancelButton, EscapeKey, WindowFrame };

// One parameter of the leave test: name labels the instance, adding picks AddComputer over
// EditComputer, and leave picks how the form is left.
struct LeaveCase
{
    const char* name;
    bool adding;
    Leave leave;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeavingTheEditForm : public ComputersTest, public ::testing::WithParamInterface<LeaveCase>
{
};

TEST_P(LeavingTheEditForm, DiscardsTheRowAndLeavesTheTableAsItWas)
{
    insertComputers({"RECEPTION"});
    const QStringList before = computers();
    tk::ui::ScopedModalHandler handler([&](QDialog& form) {
        // The typing changes the shown name, so the checks below show that the change was
        // discarded rather than never made.
        typeText(*static_cast<TForm_CadPc&>(form).nameEdit(), "-CHANGED");
        switch (GetParam().leave) {
        case Leave::CancelButton: clickButton(form, "&Cancel"); break;
        case Leave::EscapeKey: QTest::keyClick(&form, Qt::Key_Escape); break;
        // close() leaves as the title bar's close button would, not through either form button.
        case Leave::WindowFrame: form.close(); break;
        }
    });
    if (GetParam().adding)
        window->AddComputer();
    else
        window->EditComputer();

    EXPECT_EQ(computers(), before);
    EXPECT_EQ(dtm->cds_pcs.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(dtm->cds_pcs.changeCount(), 0);
    // For an add the inserted row must be gone; for an edit the single row remains.
    EXPECT_EQ(dtm->cds_pcs.recordCount(), 1) << "a new row disappears from the list";
    EXPECT_EQ(dtm->cds_pcs.value("C_NomePc").toString(), "RECEPTION");
}

// The name generator makes each instance's suffix its case name, such as AddThenEscape.
INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheEditForm,
                         ::testing::Values(LeaveCase{"AddThenCancel", true, Leave::CancelButton},
                                           LeaveCase{"AddThenEscape", true, Leave::EscapeKey},
                                           LeaveCase{"AddThenCloseTheWindow", true, Leave::WindowFrame},
                                           LeaveCase{"EditThenCancel", false, Leave::CancelButton},
                                           LeaveCase{"EditThenEscape", false, Leave::EscapeKey},
                                           LeaveCase{"EditThenCloseTheWindow", false, Leave::WindowFrame}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComputersTest, EditingStoresTheNewNameUnderTheSameCode)
{
    insertComputers({"RECEPTION", "WORKSHOP"});
    // The edit form opens on the current row, so the row is located first.
    dtm->cds_pcs.locate("C_NomePc", "WORKSHOP");
    tk::ui::ScopedModalHandler handler([&](QDialog& form) {
        auto* name = static_cast<TForm_CadPc&>(form).nameEdit();
        EXPECT_EQ(name->text(), "WORKSHOP");
        EXPECT_EQ(form.focusWidget(), name) << "the name box has the focus when the form shows";
        // Selecting all first makes the typing replace the name instead of adding to it.
        name->selectAll();
        typeText(*name, "STORE");
        clickButton(form, "&Ok");
    });
    window->EditComputer();
    EXPECT_EQ(computers(), (QStringList{"1|RECEPTION", "2|STORE"}));
}

TEST_F(ComputersTest, ANameLongerThanItsFieldIsCutAtFiftyCharacters)
{
    // Sixty characters against a field the test expects to be cut to fifty.
    const QString typed = QString(60, u'N');
    tk::ui::ScopedModalHandler handler([&](QDialog& form) {
        typeText(*static_cast<TForm_CadPc&>(form).nameEdit(), typed);
        clickButton(form, "&Ok");
    });
    window->AddComputer();
    EXPECT_EQ(computers(), QStringList{"1|" + typed.left(50)});
}

TEST_F(ComputersTest, ARefusedSaveIsShownAndTheFormStaysOpenUntilCancelled)
{
    // A computer stored behind the key counter's back takes the code the next one would get.
    db().execute("insert into pcs (C_CodPc, C_NomePc) values (1, 'ENTERED-BY-HAND')");
    // Refreshing lets the data set see the row inserted outside it.
    dtm->cds_pcs.refresh();
    bool stayedOpen = false;
    tk::ui::ScopedModalHandler handler([&](QDialog& form) {
        typeText(*static_cast<TForm_CadPc&>(form).nameEdit(), "NEW");
        clickButton(form, "&Ok");
        // Read between the two clicks: a refused Ok must leave the form up, and Cancel then closes
        // it.
        stayedOpen = form.isVisible();
        clickButton(form, "&Cancel");
    });
    window->AddComputer();

    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].type, tk::ui::MessageType::Warning);
    // The warning carries the database's UNIQUE refusal, matched case-insensitively; on failure
    // every box's text is printed.
    EXPECT_TRUE(boxes.boxes()[0].text.contains("UNIQUE", Qt::CaseInsensitive))
        << boxes.texts().join('\n').toStdString();
    EXPECT_EQ(computers(), QStringList{"1|ENTERED-BY-HAND"});
    EXPECT_EQ(dtm->cds_pcs.changeCount(), 0);
    EXPECT_EQ(dtm->cds_pcs.recordCount(), 1);
}

TEST_F(ComputersTest, DeleteAsksAndNoKeepsTheRowWhileYesRemovesItAtOnce)
{
    insertComputers({"RECEPTION", "WORKSHOP"});
    dtm->cds_pcs.locate("C_NomePc", "WORKSHOP");

    // Each queued answer goes to the next message box; No must leave both rows in place.
    boxes.queueAnswer(MessageResult::No);
    window->DeleteComputer();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Are you sure about to delete selected Computer?");
    EXPECT_EQ(boxes.boxes()[0].type, tk::ui::MessageType::Warning);
    EXPECT_EQ(boxes.boxes()[0].buttons, tk::ui::MessageButtons::YesNo);
    EXPECT_EQ(computers(), (QStringList{"1|RECEPTION", "2|WORKSHOP"}));

    boxes.queueAnswer(MessageResult::Yes);
    window->DeleteComputer();
    EXPECT_EQ(computers(), QStringList{"1|RECEPTION"});
    EXPECT_EQ(dtm->cds_pcs.changeCount(), 0);
}

TEST_F(ComputersTest, DeleteOnAnEmptyListDoesNothingVisible)
{
    // With no row to delete, DeleteComputer ends by SilentAbort and shows no question.
    EXPECT_THROW(window->DeleteComputer(), tk::ui::SilentAbort);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

} // namespace
