// The keys of every list as a user presses them, with the real question boxes and edit forms they
// open answered by keys from inside, and the database read afterwards: one press, one command.
#include "client/testsupport/mainwindowfixture.h"

#include "platform/ui/forms/listform.h"
#include "platform/ui/grid/groupbybox.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/testing/modalscript.h"

#include <QTreeView>

using tk::client::EntityKind;
using tk::ui::testing::ModalScript;
using tk::ui::testing::pressing;
using tk::ui::testing::pressKey;
using tk::ui::testing::pressKeys;
using tk::ui::testing::typeKeys;

namespace {

using Keys = tk::ui::testing::KeyPresses;

const ModalScript::Step kOk = pressing({{Qt::Key_O, Qt::AltModifier}});

struct ListCase
{
    const char* name;
    EntityKind kind;
    const char* table;
    const char* code;
    const char* shownName; // the column of the form's first box
    bool softDelete;
    const char* moreColumns = ""; // what else a row needs to be saved by its form
    const char* moreValues = "";
    // Filled in the add form after the name, before "&Ok".
    Keys moreKeys = {};
    // The list grouped by this column, its keys pressed in the tree of groups; -1 not grouped.
    int groupBy = -1;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

// The part list grouped by description: one group per part.
const ListCase kGroupedParts{
    "PartsGroupedByDescription", EntityKind::Part, "parts", "c_codpart", "c_description", true, "", "", {}, 1};

const ListCase kLists[] = {
    {"Clients", EntityKind::Client, "clientes", "c_codcli", "c_nome", true},
    {"Technicians", EntityKind::Technician, "techs", "c_codtech", "c_nome", true},
    {"Parts", EntityKind::Part, "parts", "c_codpart", "c_description", true},
    kGroupedParts,
    {"Services", EntityKind::Service, "serviceslist", "c_codservice", "c_descricao", true},
    {"TravelRates", EntityKind::TravelRate, "travelrate", "c_codtravelrate", "c_description", true},
    // A user is saved with a user name of its own and a user type.
    {"Users",
     EntityKind::User,
     "users",
     "c_codusu",
     "c_nome",
     true,
     ", c_username, c_tipousu",
     ", 'u' || %1, 0",
     {{Qt::Key_Tab, {}}, {Qt::Key_Z, {}}, {Qt::Key_Tab, {}}, {Qt::Key_P, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Down, {}}}},
    {"PartCategories", EntityKind::PartCategory, "categopart", "c_codcategopart", "c_categoria", true},
    {"Vendors", EntityKind::Vendor, "vendors", "c_codvendor", "c_compname", true},
    {"UserTypes", EntityKind::UserType, "tipusu", "c_codtipusu", "c_tipousu", true},
    {"Contracts", EntityKind::Contract, "contracts", "c_codcontrato", "c_contrato", true},
    {"Companies", EntityKind::Company, "corporate", "c_codemp", "c_empresa", false},
    {"RegisteredComputers", EntityKind::Computer, "pcs", "c_codpc", "c_nomepc", false},
};

class ListKeys : public MainWindowFixture, public ::testing::WithParamInterface<ListCase>
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Three rows that sort last by code and by name, stored before the lists' data are first fetched.
        const ListCase& c = GetParam();
        for (int code = 101; code <= 103; ++code)
            exec(QStringLiteral("insert into %1 (%2, %3%4%5) values (%6, 'Zz %7'%8%9)")
                     .arg(c.table, c.code, c.shownName, c.softDelete ? ", c_excluido" : "",
                          QString::fromLatin1(c.moreColumns))
                     .arg(code)
                     .arg(code - 100)
                     .arg(c.softDelete ? ", false" : "",
                          *c.moreValues ? QString::fromLatin1(c.moreValues).arg(code) : QString()));
        createWindow();
    }

    // The list shown from the main window; `inList` are the keys pressed there, the script plays the
    // windows they open.
    void inTheList(const Keys& inList, const std::vector<ModalScript::Step>& then)
    {
        ModalScript user;
        user.then([inList](QWidget& list) {
            if (const int column = GetParam().groupBy; column >= 0) {
                auto* form = qobject_cast<tk::ui::ListForm*>(&list);
                ASSERT_NE(form, nullptr);
                tk::ui::GroupByBox* box = form->groupByBox();
                ASSERT_NE(box, nullptr);
                box->groupBy(column);
                box->groupedView()->setFocus(); // as a click into the tree
            }
            pressKeys(list, inList);
        });
        for (const ModalScript::Step& step : then)
            user.then(step);
        tk::ui::runGuarded(
            [&] {
                QString name;
                bool picked = false;
                window->commands().ShowList(GetParam().kind, 2, name, picked);
            },
            "test");
        EXPECT_TRUE(user.done()) << "a window that should have come did not";
        EXPECT_EQ(user.unexpected(), QStringList{}) << "shown: " << user.shown().join(", ").toStdString();
        EXPECT_EQ(user.leftUp(), QStringList{user.shown().value(0)}) << "every window but the list closed by its keys";
    }

    QString count(const QString& where) const
    {
        const ListCase& c = GetParam();
        return stored(QStringLiteral("select count(*) from %1 where %2%3")
                          .arg(c.table, where, c.softDelete ? " and c_excluido=0" : ""));
    }
    QString mine() const { return count(QStringLiteral("%1 between 101 and 103").arg(GetParam().code)); }
    QString named(const QString& name) const
    {
        return count(QStringLiteral("%1='%2'").arg(GetParam().shownName, name));
    }

    // Real boxes, answered by the keys of the script.
    tk::ui::ScopedMessageAnswerer realBoxes{{}};
};

// The list's last row is current: Ctrl+End in the grid.
const Keys kLastRow = {{Qt::Key_End, Qt::ControlModifier}};

Keys then(Keys first, const Keys& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

TEST_P(ListKeys, DeleteThenEnterDeletesOneRowAndAsksOnce)
{
    inTheList(then(kLastRow, {{Qt::Key_Delete, {}}}), {pressing({{Qt::Key_Return, {}}})});
    EXPECT_EQ(mine(), "2");
}

TEST_P(ListKeys, DeleteThenAltNDeletesNothingAndDoesNotAskAgain)
{
    inTheList(then(kLastRow, {{Qt::Key_Delete, {}}}), {pressing({{Qt::Key_N, Qt::AltModifier}})});
    EXPECT_EQ(mine(), "3");
}

TEST_P(ListKeys, F6TypedAndOkOpensOneFormAndStoresOneRow)
{
    inTheList({{Qt::Key_F6, {}}}, {[](QWidget& form) {
                  typeKeys(form, "Zz new");
                  pressKeys(form, GetParam().moreKeys);
                  kOk(form);
              }});
    EXPECT_EQ(named("Zz new"), "1");
    EXPECT_EQ(mine(), "3");
}

TEST_P(ListKeys, EnterTypedAndOkOpensOneFormAndChangesTheRow)
{
    inTheList(then(kLastRow, {{Qt::Key_Return, {}}}), {[](QWidget& form) {
                  pressKey(form, Qt::Key_End);
                  typeKeys(form, "x");
                  kOk(form);
              }});
    EXPECT_EQ(named("Zz 3x"), "1");
    EXPECT_EQ(named("Zz 3"), "0");
}

INSTANTIATE_TEST_SUITE_P(Lists, ListKeys, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

class GroupedListKeys : public ListKeys
{
};

// Enter on the row of a group (not on one of its rows) edits the list's current row, once.
TEST_P(GroupedListKeys, EnterOnAGroupRowOpensOneFormOfTheCurrentRow)
{
    inTheList(then(kLastRow, {{Qt::Key_Left, {}}, {Qt::Key_Return, {}}}), {[](QWidget& form) {
                  pressKey(form, Qt::Key_End);
                  typeKeys(form, "y");
                  kOk(form);
              }});
    EXPECT_EQ(named("Zz 3y"), "1");
}

INSTANTIATE_TEST_SUITE_P(Lists, GroupedListKeys, ::testing::Values(kGroupedParts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
