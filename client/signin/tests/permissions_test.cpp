/*
 * Tests how the rights of the current user's type shape the main window and saves. The view tests
 * store a user type that refuses the named rights and make it current. They then add the menu
 * actions and buttons that forms would add, show the window and compare which entries end up
 * hidden. The edit tests call the permission check directly, then push a save to the server to see
 * it refused there as well.
 */
#include "signinfixture.h"

#include "platform/ui/silentabort.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>

using tk::dataset::ClientDataSet;

namespace {

// The entries of the view rights, as the forms behind them add them to the main window.
const QStringList kEntries{"mnuUsers", "mnuParts", "mnuClients", "mnuServices", "TeButton8", "TeButton9"};

class Permissions : public SignInFixture
{
protected:
    // Names starting with "mnu" become actions under the File menu and the rest become buttons on
    // the central widget, so hiddenEntries has to check both kinds. The test fails at once if the
    // File menu is missing.
    void addEntries()
    {
        auto* file = principal->findChild<QMenu*>("mnuFile");
        ASSERT_NE(file, nullptr);
        for (const QString& name : kEntries) {
            if (name.startsWith("mnu"))
                file->addAction(name)->setObjectName(name);
            else
                (new QPushButton(name, principal->centralWidget()))->setObjectName(name);
        }
    }

    // Returns the hidden names in kEntries order, which lets the cases compare with plain list
    // equality. A name counts when its action is not visible or its button is hidden.
    QStringList hiddenEntries() const
    {
        QStringList hidden;
        for (const QString& name : kEntries) {
            if (auto* action = principal->findChild<QAction*>(name); action && !action->isVisible())
                hidden << name;
            if (auto* button = principal->findChild<QPushButton*>(name); button && button->isHidden())
                hidden << name;
        }
        return hidden;
    }
};

struct ViewCase
{
    const char* name;
    QStringList refused;
    QStringList hidden;
    friend void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }
};

class ViewRights : public Permissions, public ::testing::WithParamInterface<ViewCase>
{
};

TEST_P(ViewRights, AMissingViewRightHidesExactlyItsEntry)
{
    // The entries are added after the user is set, so they are expected to be hidden once the
    // window is shown and its events are processed.
    addUserType(5, GetParam().refused);
    geral->setCurrentUser(4, 5);
    addEntries();
    principal->show();
    QApplication::processEvents();
    EXPECT_EQ(hiddenEntries(), GetParam().hidden);
    EXPECT_TRUE(messages.boxes().isEmpty()) << "a view right is never reported";
}

// Each case pairs the refused rights with exactly the entries expected hidden; EditRightsOnly
// refuses four rights yet expects no entry hidden.
INSTANTIATE_TEST_SUITE_P(, ViewRights,
                         ::testing::Values(ViewCase{"AllRights", {}, {}}, ViewCase{"Clients", {"c_29"}, {"mnuClients"}},
                                           ViewCase{"Users", {"c_5"}, {"mnuUsers"}},
                                           ViewCase{"UpdateSupply", {"c_57"}, {"TeButton8"}},
                                           ViewCase{"EditRightsOnly", {"c_30", "c_31", "c_32", "c_3"}, {}},
                                           ViewCase{"PartsAndUndo", {"c_9", "c_58"}, {"mnuParts", "TeButton9"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Permissions, AUserTypeThatIsGoneHidesEveryEntryAndEmptiesTheList)
{
    // Type 99 is never stored, so every entry is expected hidden and the list of records is
    // expected closed.
    geral->setCurrentUser(4, 99);
    addEntries();
    principal->show();
    QApplication::processEvents();
    EXPECT_EQ(hiddenEntries(), kEntries);
    EXPECT_FALSE(taskarions->Cds_Taskarions().isActive());
}

TEST_F(Permissions, WithoutTheEditRightASaveIsRefusedHereAndOnTheServer)
{
    addUserType(5, {"c_3"});
    addUser(4, "Clerk", "clerk", "pw", 5);
    exec("insert into items (c_codorder, c_seqitem, c_description, c_excluido) values (1, 1, 'Printer', false)");
    ASSERT_TRUE(geral->usuario_valido("clerk", "pw"));
    geral->setCurrentUser(4, 5);

    // A refusal shows one Information message and then throws SilentAbort.
    EXPECT_THROW(principal->commands().RequireEditPermission(), tk::ui::SilentAbort);
    ASSERT_EQ(messages.boxes().size(), 1);
    EXPECT_EQ(messages.boxes().front().text, "Access denied! Contact administrator");
    EXPECT_EQ(messages.boxes().front().type, tk::ui::MessageType::Information);

    // A client that skipped the check gets nothing past the server either.
    geral->Selecionar_Items_Taskarion(1);
    ClientDataSet& items = taskarions->cds_items();
    items.open();
    items.edit();
    items.setValue("C_Description", QString("Changed"));
    items.post();
    // The one changed row is expected back refused, with the same text the client check shows.
    EXPECT_EQ(items.applyUpdates(0), 1);
    EXPECT_EQ(items.firstRefusal(), "Access denied! Contact administrator");
}

TEST_F(Permissions, WithTheEditRightASavePassesSilently)
{
    addUserType(5, {"c_1"});
    geral->setCurrentUser(4, 5);
    EXPECT_NO_THROW(principal->commands().RequireEditPermission());
    EXPECT_TRUE(messages.boxes().isEmpty());
    // Type 5 refuses only "c_1". Asking for "C_1" is expected to be denied too, so flag names
    // match whatever their letter case.
    EXPECT_TRUE(principal->commands().HasAccess(5, "c_2"));
    EXPECT_FALSE(principal->commands().HasAccess(5, "C_1")) << "flag names in any case";
}

} // namespace
