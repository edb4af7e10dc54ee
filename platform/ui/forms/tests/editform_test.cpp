/*
 * Tests the edit form over the fixture's things dataset, which holds Anvil and Bell, by playing
 * the user from inside a modal handler. run shows a form built from description, lets act type and
 * click while it is modal, and reports whether the form was still visible. The tests then check
 * names(), the change count and the message boxes shown. The cases are Ok saving, a refused save
 * that keeps the form and its row, a second Ok after a fix, each way of leaving without Ok, a
 * refusing validate, and a detail whose new master is saved first.
 */
#include "formsfixture.h"

#include "platform/ui/forms/editform.h"
#include "platform/ui/silentabort.h"
#include "platform/ui/testing/formdriver.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

using tk::ui::EditForm;
using tk::ui::EditFormDescription;
using tk::ui::EditorKind;
using tk::ui::testing::clickButton;
using tk::ui::testing::typeText;

namespace {

class EditFormTest : public FormsFixture
{
protected:
    // One Line field on c_name, named DBEdit1; the validate and detail cases change the
    // description before calling run.
    EditFormDescription description{
        "Form_Thing", "Thing", "Information", {300, 200}, {{"c_name", "Name:", EditorKind::Line, 200, "DBEdit1"}}};

    // Shows the form on the dataset's current row; `act` plays the user. Returns whether the form
    // was still up when `act` had finished.
    bool run(tk::dataset::ClientDataSet& ds, const std::function<void(EditForm&)>& act)
    {
        bool stayedOpen = false;
        // The handler gets the dialog while it is modal, so act runs with the form up; the
        // QPointer tells whether act's clicks destroyed it.
        tk::ui::ScopedModalHandler handler([&](QDialog& dialog) {
            QPointer<QDialog> alive(&dialog);
            act(static_cast<EditForm&>(dialog));
            // A form that was closed but still exists counts as closed through isVisible.
            stayedOpen = alive && dialog.isVisible();
        });
        tk::ui::runModal(*new EditForm(ds, description, nullptr));
        return stayedOpen;
    }

    static void typeName(EditForm& form, const QString& name)
    {
        // The cast holds because c_name is described as a Line field, which gets a QLineEdit.
        auto* edit = static_cast<QLineEdit*>(form.editorOf("c_name"));
        // Selecting first makes the typing replace the text, so "Anvil" becomes "Changed" rather
        // than "AnvilChanged".
        edit->selectAll();
        typeText(*edit, name);
    }
};

TEST_F(EditFormTest, OkSavesANewRowAndCloses)
{
    things.append();
    EXPECT_FALSE(run(things, [](EditForm& f) {
        typeName(f, "Clock");
        clickButton(f, "&Ok");
    }));
    EXPECT_EQ(names(), (QStringList{"Anvil", "Bell", "Clock"}));
    // A change count of 0 shows the row was sent, not only posted.
    EXPECT_EQ(things.changeCount(), 0);
}

TEST_F(EditFormTest, ARefusedSaveIsShownAndTheFormStaysOpenWithItsRow)
{
    things.append();
    // A second Bell is refused; run returns true because the form stayed open.
    EXPECT_TRUE(run(things, [](EditForm& f) {
        typeName(f, "Bell");
        clickButton(f, "&Ok");
    }));
    ASSERT_EQ(messages.boxes().size(), 1);
    EXPECT_FALSE(messages.texts().front().isEmpty());
    EXPECT_EQ(names(), (QStringList{"Anvil", "Bell"}));
    EXPECT_EQ(things.recordCount(), 2) << "leaving the form afterwards cancelled the refused row";
}

TEST_F(EditFormTest, ASecondOkAfterAFixSendsTheRowThatWasRefused)
{
    things.append();
    EXPECT_FALSE(run(things, [this](EditForm& f) {
        typeName(f, "Bell");
        clickButton(f, "&Ok");
        // The fix goes to the dataset directly, putting the row back in edit mode before Ok is
        // clicked again.
        things.edit();
        things.setValue("c_name", "Bell 2");
        clickButton(f, "&Ok");
    }));
    EXPECT_EQ(names(), (QStringList{"Anvil", "Bell", "Bell 2"}));
}

enum class Leave { Cancel, Escape, Frame };

struct LeaveCase
{
    const char* name;
    Leave how;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeavingTheForm : public EditFormTest, public ::testing::WithParamInterface<LeaveCase>
{
};

TEST_P(LeavingTheForm, OtherwiseThanByOkCancelsTheRowAndItsChanges)
{
    // Edits the existing row with code 1, Anvil, instead of a new one.
    ASSERT_TRUE(things.locate("c_code", 1));
    EXPECT_FALSE(run(things, [](EditForm& f) {
        typeName(f, "Changed");
        switch (GetParam().how) {
        case Leave::Cancel: clickButton(f, "&Cancel"); break;
        case Leave::Escape: QTest::keyClick(&f, Qt::Key_Escape); break;
        case Leave::Frame: f.close(); break;
        }
    }));
    EXPECT_EQ(things.value("c_name").toString(), "Anvil");
    // Browse state and no pending changes show that the edit was cancelled, not left pending.
    EXPECT_EQ(things.state(), tk::dataset::ClientDataSet::State::Browse);
    EXPECT_EQ(things.changeCount(), 0);
    EXPECT_EQ(names(), (QStringList{"Anvil", "Bell"}));
}

INSTANTIATE_TEST_SUITE_P(, LeavingTheForm,
                         ::testing::Values(LeaveCase{"Cancel", Leave::Cancel}, LeaveCase{"Escape", Leave::Escape},
                                           LeaveCase{"Frame", Leave::Frame}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditFormTest, AValidateThatRefusesKeepsTheFormOpenAndSavesNothing)
{
    QStringList steps;
    // validate aborts silently on an empty name; steps then proves that beforeSave never ran.
    description.validate = [&] {
        steps << "validate";
        if (things.value("c_name").toString().isEmpty())
            tk::ui::abortSilently();
    };
    description.beforeSave = [&] { steps << "beforeSave"; };
    things.append();
    EXPECT_TRUE(run(things, [](EditForm& f) { clickButton(f, "&Ok"); }));
    EXPECT_EQ(steps, QStringList{"validate"});
    EXPECT_EQ(names(), (QStringList{"Anvil", "Bell"}));
}

TEST_F(EditFormTest, ADetailSavesItsNewMasterFirst)
{
    things.append();
    things.setValue("c_name", "Drum");
    // The part's before-post hook reads the master's code, so the test passes only if things was
    // posted, and got its code, before the part.
    parts.setBeforePost([this](tk::dataset::ClientDataSet& ds) {
        ds.setValue("c_thing", things.value("c_code")); // the master's key, given when it was posted
        ds.setValue("c_seq", 1);
    });
    // The last member makes things the form's master dataset.
    description = {"Form_Part", "Part", "Information", {300, 200}, {{"c_text", "Text:", EditorKind::Line}}, &things};
    parts.append();
    EXPECT_FALSE(run(parts, [](EditForm& f) {
        typeText(*static_cast<QLineEdit*>(f.editorOf("c_text")), "skin");
        clickButton(f, "&Ok");
    }));
    EXPECT_EQ(names(), (QStringList{"Anvil", "Bell", "Drum"}));
    // 3 is the code Drum received when it was posted ahead of its part.
    EXPECT_EQ(scalar("select c_thing || ':' || c_text from thingparts").toString(), "3:skin");
}

} // namespace
