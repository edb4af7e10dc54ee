/*
 * Checks that the editor factory builds, for each editor kind, a control of the expected class
 * that is bound to the described field, has the described width and is the buddy of a label
 * showing the caption, except that a check box gets no separate label. A second test drives a code
 * box through its search button with a scripted pick source. It checks that only a confirmed pick
 * writes the code to the field, shows it and its name, and that the name is asked for again only
 * when the code changes.
 */
#include "formsfixture.h"

#include "platform/ui/forms/codebox.h"
#include "platform/ui/forms/editorfactory.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using tk::ui::CodeBoxSource;
using tk::ui::EditorKind;
using tk::ui::FieldDescription;

namespace {

// One row of the parameter table: the kind under test, the field it binds to, and the class name
// the control's meta-object must report.
struct KindCase
{
    const char* name;
    EditorKind kind;
    const char* field;
    const char* widgetClass;
    const char* shown; // the control's text for thing 2, where it has one
};

// Lets googletest print a case by its name in failure messages instead of dumping its bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class EditorKinds : public FormsFixture, public ::testing::WithParamInterface<KindCase>
{
protected:
    QWidget form;
};

TEST_P(EditorKinds, MakeTheirControlBoundToTheFieldAndBuddyOfTheLabel)
{
    // Makes the row with code 2 (Bell in the fixture) current, so controls that show the current
    // value have a known value to show.
    ASSERT_TRUE(things.locate("c_code", 2));
    // Width 120 and object name "DBEdit1" are checked below; items and lookUp are set for every
    // case, whatever the kind.
    FieldDescription d{GetParam().field, "Caption:", GetParam().kind, 120, "DBEdit1"};
    d.items = {{true, "Yes"}, {false, "No"}};
    d.lookUp = {&things, "c_code", "c_name"};
    const tk::ui::Editor editor = tk::ui::createEditor(d, things, &form);
    ASSERT_NE(editor.widget, nullptr);
    // Compared as a string, so classes in a namespace must be given with their full qualified
    // name.
    EXPECT_STREQ(editor.widget->metaObject()->className(), GetParam().widgetClass);
    EXPECT_EQ(editor.binding->fieldName(), GetParam().field);
    EXPECT_EQ(editor.widget->width(), 120);
    // A check box case ends here, before the label checks.
    if (GetParam().kind == EditorKind::Check) {
        EXPECT_EQ(editor.label, nullptr) << "a check box carries its caption";
        return;
    }
    ASSERT_NE(editor.label, nullptr);
    EXPECT_EQ(editor.label->text(), "Caption:");
    // The buddy is found by object name, so the factory has to give the control the name from the
    // description.
    EXPECT_EQ(editor.label->buddy(), form.findChild<QWidget*>("DBEdit1"));
    // The text check runs only when the buddy is a line edit and the case gives text to compare.
    if (auto* line = qobject_cast<QLineEdit*>(editor.label->buddy()); line && *GetParam().shown) {
        EXPECT_EQ(line->text(), GetParam().shown);
    }
}

// The name generator turns each case's name into its test's suffix, so a failing kind is named in
// the test list.
INSTANTIATE_TEST_SUITE_P(, EditorKinds,
                         ::testing::Values(KindCase{"Line", EditorKind::Line, "c_name", "QLineEdit", "Bell"},
                                           KindCase{"Masked", EditorKind::Masked, "c_name", "QLineEdit", "Bell"},
                                           KindCase{"Password", EditorKind::Password, "c_name", "QLineEdit", ""},
                                           KindCase{"Memo", EditorKind::Memo, "c_name", "QPlainTextEdit", ""},
                                           KindCase{"Check", EditorKind::Check, "c_flag", "QCheckBox", ""},
                                           KindCase{"Date", EditorKind::Date, "c_when", "tk::dataset::DateTimeBox", ""},
                                           KindCase{"Time", EditorKind::Time, "c_when", "tk::dataset::DateTimeBox", ""},
                                           KindCase{"DateTime", EditorKind::DateTime, "c_when",
                                                    "tk::dataset::DateTimeBox", ""},
                                           KindCase{"FixedList", EditorKind::FixedList, "c_flag", "QComboBox", ""},
                                           KindCase{"LookUp", EditorKind::LookUp, "c_code", "QComboBox", ""},
                                           KindCase{"Picture", EditorKind::Picture, "c_name", "QLabel", ""},
                                           KindCase{"CodeBox", EditorKind::CodeBox, "c_code", "tk::ui::CodeBox", "2"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds a code box over the parts table's c_thing field whose pick and name callbacks are
// scripted by nextPick and recorded in namesAsked.
class CodeBoxTest : public FormsFixture
{
protected:
    QWidget form;
    CodeBoxSource::Pick nextPick;
    QList<int> namesAsked;

    // The pick lambda captures this, so each click returns whatever nextPick holds at that moment;
    // the cast relies on a code box description yielding a CodeBox widget.
    tk::ui::CodeBox* makeBox()
    {
        auto d = FieldDescription::codeBoxOf("c_thing", "Thing:",
                                             {[this] { return nextPick; },
                                              [this](int code) {
                                                  namesAsked << code;
                                                  return QStringLiteral("name of %1").arg(code);
                                              }},
                                             "DBEdit3");
        return static_cast<tk::ui::CodeBox*>(tk::ui::createEditor(d, parts, &form).widget);
    }
};

TEST_F(CodeBoxTest, APickedRowStoresItsCodeAndShowsItsNameACancelledPickChangesNothing)
{
    // Appends a parts row for the box to write into; its c_thing starts null, so the box must show
    // no name.
    parts.append();
    tk::ui::CodeBox* box = makeBox();
    EXPECT_EQ(box->nameBox()->text(), "") << "no code, no name";

    // A cancelled pick still carries a code (7) and a name; neither may reach the field.
    nextPick = {false, 7, "ignored"};
    box->searchButton()->click();
    EXPECT_TRUE(parts.value("c_thing").isNull());

    nextPick = {true, 2, "Bell"};
    box->searchButton()->click();
    EXPECT_EQ(parts.value("c_thing").toInt(), 2);
    EXPECT_EQ(box->codeEdit()->text(), "2");
    EXPECT_EQ(box->nameBox()->text(), "name of 2");
    // Counts the name lookups so far; editing another field of the same row must not add one,
    // since the code is unchanged.
    const int asked = namesAsked.size();
    parts.setValue("c_text", "moved on");
    EXPECT_EQ(namesAsked.size(), asked) << "the name is asked again only for another code";
}

} // namespace
