// An entity the program does not have, added to the entity table as one row: its menu entry, its list,
// its edit form, its question and its rights all come from that row, as a user meets them by keys.
#include "client/testsupport/mainwindowfixture.h"
#include "client/testsupport/storedusers.h"

#include "platform/ui/forms/editform.h"
#include "platform/ui/forms/listform.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/testing/modalscript.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

using tk::client::EntityKind;
using tk::client::EntityRow;
using tk::client::MenuEntry;
using tk::ui::testing::ModalScript;
using tk::ui::testing::pressing;
using tk::ui::testing::pressKey;
using tk::ui::testing::typeKeys;

namespace {

using Keys = tk::ui::testing::KeyPresses;

// The kind that binds the added row to the window's commands: the first test looks up the delete
// command's name by this kind together with tk::client::Action::Delete.
const EntityKind kAgreement{"Agreement"};

// The contracts seen as agreements, with a list and a form of their own, under the rights of the
// vendors' group.
EntityRow agreementRow(const char* provider = "dsp_contracts")
{
    using tk::dataset::GridColumn;
    // The first test reads the third name back as the Delete command's name, and finds the menu
    // entry by "mnuAgreements". The delete test expects deleteQuestion word for word. The provider
    // defaults to "dsp_contracts"; the last test passes "dsp_vendors" instead, and creating the
    // window then throws std::logic_error.
    return {.kind = kAgreement,
            .names = {"AddAgreement", "EditAgreement", "DeleteAgreement", "ShowAgreementList"},
            .dataSet = "cds_contracts",
            .provider = provider,
            .menu = {MenuEntry::File, "&Agreements", "mnuAgreements", 1},
            .entity = {.rights = tk::client::groupRights("Vendors"),
                       .deleteQuestion = "Are you sure about to delete selected Agreement ?",
                       .listForm = tk::ui::describedList({.objectName = "Form_Search_Agreements",
                                                          .caption = "Agreements",
                                                          .tabCaption = "Agreement List",
                                                          .maintenanceCaption = "Agreement Maintenance",
                                                          .selectCaption = "&Select",
                                                          .size = {500, 400},
                                                          .columns = {{GridColumn::plain("c_codcontrato", "Number")},
                                                                      {GridColumn::plain("c_contrato", "Agreement")}},
                                                          .codeField = "c_codcontrato",
                                                          .nameField = "c_contrato"}),
                       .editForm = tk::ui::describedEdit(
                           {.objectName = "Form_cadagreement",
                            .caption = "Agreement",
                            .tabCaption = "Terms",
                            .size = {300, 150},
                            .fields = {{"c_contrato", "Agreement:", tk::ui::EditorKind::Line, 0, "cxDBTextEdit1"}}})}};
}

// Every test starts from three live contracts, coded 101 to 103, and a main window whose entity
// list has agreementRow() appended to the client's own entities.
class NewEntityRow : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        // Runs before the inserts and the window below, which go on the geral and the database it
        // prepares.
        MainWindowFixture::SetUp();
        // Each code gets a name from its offset: 101 becomes 'Zz 1' and 103 becomes 'Zz 3'. All
        // three are stored with c_excluido false, so a count between 101 and 103 starts at 3, and
        // Ctrl+End lands on 'Zz 3'.
        for (int code = 101; code <= 103; ++code)
            exec(QStringLiteral(
                     "insert into contracts (c_codcontrato, c_contrato, c_excluido) values (%1, 'Zz %2', false)")
                     .arg(code)
                     .arg(code - 100));
        createWindowWith(agreementRow());
        // The data modules' datasets are opened only after the window exists, the order the
        // program itself follows here.
        taskarions->OpenDataSets();
    }

    // Replaces all three of taskarions, clientes and window. The lambda holds its own copy of row,
    // so the row lives as long as the window that asks for its entity list. The window gets the
    // client's entities for its context with this row last. A row whose provider does not fit its
    // dataset makes this call throw, as the last test shows.
    void createWindowWith(const EntityRow& row)
    {
        // The clock always returns kNow, so the deletion stamp the delete test reads is the same
        // on every run.
        taskarions = std::make_unique<tk::client::TDtm_Taskarions>(*geral, [] { return kNow; });
        clientes = std::make_unique<tk::client::Tdtm_Clientes>(*geral);
        window = std::make_unique<tk::client::TForm_Principal>(
            *geral, *taskarions, *clientes, 800, nullptr, [row](const tk::client::EntityContext& context) {
                QList<EntityRow> rows = tk::client::clientEntities(context);
                rows.append(row);
                return rows;
            });
    }

    // Found by the object name the row's menu gives. It is nullptr when the window made no entry,
    // which the first test asserts against.
    QAction* menuEntry() const { return window->findChild<QAction*>("mnuAgreements"); }

    // The list opened from its menu entry; `inList` are the keys pressed there, the script plays the
    // windows they open. Returns the windows that came up.
    QStringList inTheList(const Keys& inList, const std::vector<ModalScript::Step>& then)
    {
        // The first step always plays the list window: it checks the title, then presses inList.
        // The steps in then follow, one for each further window in the order they open.
        ModalScript user;
        user.then([&inList](QWidget& list) {
            EXPECT_EQ(list.windowTitle(), "Agreements");
            pressing(inList)(list);
        });
        for (const ModalScript::Step& step : then)
            user.then(step);
        // The list is modal, so the script must be complete before the trigger opens it. The
        // trigger runs under tk::ui::runGuarded, as TDtm_geral runs its creation.
        tk::ui::runGuarded([this] { menuEntry()->trigger(); }, "test");
        // Fails when a scripted step found no window to play.
        EXPECT_TRUE(user.done()) << "a window that should have come did not";
        // Windows that came up beyond the script are listed here, and the message prints every
        // window shown.
        EXPECT_EQ(user.unexpected(), QStringList{}) << "shown: " << user.shown().join(", ").toStdString();
        return user.shown();
    }

    // Counts only rows with c_excluido 0 that match where. The count comes back as text, so the
    // tests compare against "1", "2" or "3".
    static QString live(const QString& where)
    {
        return stored(QStringLiteral("select count(*) from contracts where %1 and c_excluido=0").arg(where));
    }

    // Real boxes, answered by the keys of the script.
    tk::ui::ScopedMessageAnswerer realBoxes{{}};
};

// Ctrl+End moves the list to its last row, the contract 103 'Zz 3'. The tests take kLastRow[0] as
// the first key of their own key lists.
const Keys kLastRow = {{Qt::Key_End, Qt::ControlModifier}};
// The Alt+O press the edit-form steps end with to confirm the form.
const ModalScript::Step kOk = pressing({{Qt::Key_O, Qt::AltModifier}});

TEST_F(NewEntityRow, ItsMenuEntryStandsInTheFileMenuAfterItsSeparator)
{
    QAction* entry = menuEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "&Agreements");
    EXPECT_TRUE(entry->isEnabled());
    const QList<QAction*> file = window->findChild<QMenu*>("mnuFile")->actions();
    const qsizetype at = file.indexOf(entry);
    // Asserted before indexing, so at - 1 is always a valid index when the separator is checked.
    ASSERT_GT(at, 0);
    EXPECT_TRUE(file[at - 1]->isSeparator());
    EXPECT_EQ(window->commands().nameOf({kAgreement, tk::client::Action::Delete}), "DeleteAgreement");
}

// The shown list proves the list opened first and then the row's own form. One stored 'Zz new' and
// the three seeded contracts still live mean the new row was added beside them.
TEST_F(NewEntityRow, F6OpensItsOwnFormAndStoresTheTypedRowWithAKeyOfItsDataset)
{
    const QStringList shown = inTheList({{Qt::Key_F6, {}}}, {[](QWidget& form) {
                                            EXPECT_EQ(form.windowTitle(), "Agreement");
                                            typeKeys(form, "Zz new");
                                            kOk(form);
                                        }});
    EXPECT_EQ(shown, (QStringList{"Form_Search_Agreements", "Form_cadagreement"}));
    EXPECT_EQ(live("c_contrato='Zz new'"), "1");
    EXPECT_EQ(live("c_codcontrato between 101 and 103"), "3");
}

TEST_F(NewEntityRow, EnterOpensItsFormOnTheCurrentRow)
{
    // Ctrl+End then Return opens the form on 'Zz 3'. Inside the form, End puts the caret after the
    // text, so typing "x" makes 'Zz 3x'.
    inTheList(Keys{kLastRow[0], {Qt::Key_Return, {}}}, {[](QWidget& form) {
                  pressKey(form, Qt::Key_End);
                  typeKeys(form, "x");
                  kOk(form);
              }});
    EXPECT_EQ(live("c_contrato='Zz 3x'"), "1");
    // A count of 0 for the old name shows the current row was changed in place, not copied.
    EXPECT_EQ(live("c_contrato='Zz 3'"), "0");
}

TEST_F(NewEntityRow, DeleteAsksItsQuestionAndFlagsTheRow)
{
    QString asked;
    // Return answers the question box with its default button, which is the one that lets the
    // delete go on.
    inTheList(Keys{kLastRow[0], {Qt::Key_Delete, {}}}, {[&asked](QWidget& box) {
                  asked = static_cast<QMessageBox&>(box).text();
                  pressKey(box, Qt::Key_Return);
              }});
    EXPECT_EQ(asked, "Are you sure about to delete selected Agreement ?");
    // The contract goes from 3 live rows to 2, yet it is still selected by code below, so the
    // delete flags the row and does not remove it.
    EXPECT_EQ(live("c_codcontrato between 101 and 103"), "2");
    // The stamp comes from the fixture's fixed clock. The || '' turns it into text for a string
    // compare.
    EXPECT_EQ(stored("select c_dataexcluido || '' from contracts where c_codcontrato=103"), "2024-03-05 10:00:00.000");
}

TEST_F(NewEntityRow, ItsRowsRightsHideItsEntryAndRefuseItsDeleteWhateverItsDatasetsOwnRights)
{
    // Every right of the contracts, neither the view nor the delete right of the vendors.
    storedusers::addUserType(5, {"c_41", "c_44"});
    // ApplyMenuPermissions must follow setCurrentUser, because menu visibility is set only when it
    // runs.
    geral->setCurrentUser(0, 5);
    window->ApplyMenuPermissions();
    EXPECT_FALSE(menuEntry()->isVisible());
    // The contracts' own entry stays visible under the same user, so the agreement row's group
    // rights alone hide its entry.
    EXPECT_TRUE(window->findChild<QAction*>("mnuContracts")->isVisible());

    QString told;
    inTheList(Keys{kLastRow[0], {Qt::Key_Delete, {}}}, {[&told](QWidget& box) {
                  told = static_cast<QMessageBox&>(box).text();
                  pressKey(box, Qt::Key_Return);
              }});
    // The refusal box comes up where the question would, and the count stays at 3.
    EXPECT_EQ(told, "Access denied! Contact administrator") << "before any question";
    EXPECT_EQ(live("c_codcontrato between 101 and 103"), "3");
}

TEST_F(NewEntityRow, ARowWhoseDatasetIsOnAnotherProviderIsAFaultOfTheProgram)
{
    // The old window holds references to taskarions and clientes, and createWindowWith replaces
    // both before it builds a new window, so the old window goes first.
    window.reset();
    EXPECT_THROW(createWindowWith(agreementRow("dsp_vendors")), std::logic_error);
}

} // namespace
