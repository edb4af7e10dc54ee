// The user and user-type forms against a real server: passwords, names, types and rights.
#include "editformsfixture.h"

#include "server/database/passwords.h"
#include "shared/interface/rightsgroups.h"

#include <QApplication>
#include <QCheckBox>

using tk::client::EntityKind;
using tk::dataset::ClientDataSet;
using tk::ui::EditForm;
using tk::ui::testing::clickButton;

namespace {

// Runs the user edit form against rows the test inserts itself, and each test starts with the
// users list shown.
class UserForms : public EditFormsFixture
{
protected:
    ClientDataSet& users() { return taskarions->cds_users(); }

    // Three rows cover what the tests need: Carl (code 9) has the password "old" and type 5, Gone
    // (8) is marked deleted, and Nobody (10) has neither a password nor a type.
    void SetUp() override
    {
        EditFormsFixture::SetUp();
        // A sign-in checked on the client's connection makes that user the one who saves next.
        addTypeWithEveryRight(5, "Clerk");
        // The hash comes from the server's own function, so the sign-in check accepts "old" for
        // carl.
        exec(QStringLiteral("insert into users (c_codusu, c_nome, c_username, c_password, c_tipousu, c_excluido) "
                            "values (9, 'Carl', 'carl', '%1', 5, false), (8, 'Gone', 'gone', null, 5, true), "
                            "(10, 'Nobody', 'typeless', null, null, false)")
                 .arg(tk::server::hashPassword("old")));
        showList(users());
    }

    // Edit opens the form on the current row, so the cursor is moved to the user first; an unknown
    // code fails the test before any form opens.
    void editUser(int code, const std::function<void(EditForm&)>& play)
    {
        ASSERT_TRUE(users().locate("c_codusu", code));
        withForm([&] { window->commands().Edit(EntityKind::User); }, play);
    }

    // Gives null when the form has no line edit of that object name.
    static QLineEdit* box(EditForm& form, const char* name) { return form.findChild<QLineEdit*>(name); }
};

TEST_F(UserForms, NoPasswordReachesTheClientAndTheBoxStartsEmptyAndMasked)
{
    // Every row is checked, Carl's included although his server row holds a hash, so the client
    // dataset never receives a password value.
    for (int row = 0; row < users().recordCount(); ++row)
        EXPECT_TRUE(users().valueAt(row, users().fieldIndex("C_password")).toString().isEmpty());
    editUser(9, [](EditForm& form) {
        QLineEdit* password = box(form, "cxDBMaskEdit1");
        ASSERT_NE(password, nullptr);
        EXPECT_TRUE(password->text().isEmpty());
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        clickButton(form, "&Cancel");
    });
}

TEST_F(UserForms, AnEmptyBoxKeepsThePasswordAndANewOneSignsIn)
{
    // Only the name changes and the password box stays empty, which must keep the stored hash, so
    // "old" still signs in afterwards.
    editUser(9, [](EditForm& form) {
        typeInto(box(form, "cxDBTextEdit1"), "Carl Jones");
        clickButton(form, "&Ok");
    });
    EXPECT_EQ(stored("select c_nome from users where c_codusu=9"), "Carl Jones");
    EXPECT_TRUE(geral->usuario_valido("carl", "old"));

    editUser(9, [](EditForm& form) {
        typeInto(box(form, "cxDBMaskEdit1"), "n3w");
        clickButton(form, "&Ok");
    });
    // The password was typed as "n3w", and the check passes with "N3W".
    EXPECT_TRUE(geral->usuario_valido("carl", "N3W")) << "signing in ignores the case of letters";
    EXPECT_FALSE(geral->usuario_valido("carl", "old"));
    // Only a hash is stored, recognisable by its argon2id prefix.
    EXPECT_TRUE(stored("select c_password from users where c_codusu=9").startsWith("$argon2id$"));
    ASSERT_TRUE(users().locate("c_codusu", 9));
    EXPECT_TRUE(users().value("C_password").toString().isEmpty()) << "the typed password stays nowhere";
    // Reopening the form shows an empty box again, not the password set a moment ago.
    editUser(9, [](EditForm& form) {
        EXPECT_TRUE(box(form, "cxDBMaskEdit1")->text().isEmpty());
        clickButton(form, "&Cancel");
    });
}

// One refused save: which user is edited, the user name typed, whether a type is picked, and the
// single message expected.
struct Refusal
{
    const char* name;
    int editedUser; // 0: a new user
    const char* userName;
    bool chooseType;
    const char* message;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class RefusedUser : public UserForms, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(RefusedUser, IsToldAndTheFormStaysWithNothingSent)
{
    const Refusal& c = GetParam();
    // Every row's code, user name and type ('-' for none) in one string, compared again after the
    // refusal to show nothing reached the server.
    const QString before = stored("select group_concat(c_codusu || c_username || ifnull(c_tipousu, '-')) from users");
    QWidget* focused = nullptr;
    auto play = [&](EditForm& form) {
        typeInto(box(form, "cxDBTextEdit2"), c.userName);
        if (c.chooseType)
            choose(form.findChild<QComboBox*>("cxDBLookupComboBox1"), "Clerk");
        // Cleared just before Ok, so applies() counts only what the click tries to send.
        providerCalls.clear();
        clickButton(form, "&Ok");
        // Read while the form is still open, because the refused field is expected to hold focus.
        focused = form.focusWidget();
        // The dataset stays in insert or edit state, so what was typed is not lost.
        EXPECT_NE(form.dataSet().state(), ClientDataSet::State::Browse);
    };
    bool stayedOpen = false;
    if (c.editedUser == 0) {
        stayedOpen = withForm([&] { window->commands().Add(EntityKind::User); }, play);
    } else {
        ASSERT_TRUE(users().locate("c_codusu", c.editedUser));
        stayedOpen = withForm([&] { window->commands().Edit(EntityKind::User); }, play);
    }
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(messages.texts(), QStringList{c.message});
    EXPECT_EQ(applies(), 0);
    ASSERT_NE(focused, nullptr);
    // A name clash puts focus on the user name box, and a missing type puts it on the type list.
    EXPECT_EQ(focused->objectName(), c.chooseType ? "cxDBTextEdit2" : "cxDBLookupComboBox1");
    EXPECT_EQ(stored("select group_concat(c_codusu || c_username || ifnull(c_tipousu, '-')) from users"), before);
}

// Each case is named after its first field in the output. The two clash cases expect user names to
// match regardless of letter case; the type cases cover a new row and row 10, whose type is null.
INSTANTIATE_TEST_SUITE_P(, RefusedUser,
                         ::testing::Values(Refusal{"NewNameDifferingOnlyInCase", 0, "ADMIN", true,
                                                   "The username already exists. Choose another!"},
                                           Refusal{"RenamedOntoAnother", 9, "Admin", true,
                                                   "The username already exists. Choose another!"},
                                           Refusal{"NewWithoutAType", 0, "zed", false, "Choose a user type!"},
                                           Refusal{"ExistingWithoutAType", 10, "nobody", false, "Choose a user type!"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A user name held only by a row marked deleted can be taken by a new user, and saving Carl with
// his own unchanged user name is not a clash with himself.
TEST_F(UserForms, TheNameOfADeletedUserIsFreeAndAnUnchangedNamePasses)
{
    withForm([&] { window->commands().Add(EntityKind::User); },
             [](EditForm& form) {
                 typeInto(box(form, "cxDBTextEdit2"), "Gone");
                 choose(form.findChild<QComboBox*>("cxDBLookupComboBox1"), "Clerk");
                 clickButton(form, "&Ok");
             });
    editUser(9, [](EditForm& form) {
        typeInto(box(form, "cxDBTextEdit1"), "Carl J");
        clickButton(form, "&Ok");
    });
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
    // Exactly one live user named Gone with type 5, apart from the deleted row 8.
    EXPECT_EQ(stored("select count(*) from users where c_username='Gone' and c_excluido=false and c_tipousu=5"), "1");
    EXPECT_EQ(stored("select c_nome from users where c_codusu=9"), "Carl J");
}

TEST_F(UserForms, TheTypeListShowsTypesAddedElsewhere)
{
    // Inserted straight into the table after the list was shown, so the form has to read its type
    // list when it opens.
    exec("insert into tipusu (c_codtipusu, c_tipousu, c_excluido) values (6, 'Night shift', false)");
    editUser(9, [](EditForm& form) {
        EXPECT_GE(form.findChild<QComboBox*>("cxDBLookupComboBox1")->findText("Night shift"), 0);
        clickButton(form, "&Cancel");
    });
}

class UserTypeForm : public EditFormsFixture
{
protected:
    ClientDataSet& types() { return taskarions->cds_tipusu(); }

    // Looks up c_1 to c_58 in order and keeps null for a missing box, so index n always stands for
    // c_(n+1).
    static QList<QCheckBox*> rightBoxes(EditForm& form)
    {
        QList<QCheckBox*> boxes;
        for (int n = 1; n <= 58; ++n)
            boxes << form.findChild<QCheckBox*>(QStringLiteral("c_%1").arg(n), Qt::FindChildrenRecursively);
        return boxes;
    }
};

TEST_F(UserTypeForm, ANewTypeStartsWithEveryRightAndStoresTheClearedOnes)
{
    showList(types());
    withForm([&] { window->commands().Add(EntityKind::UserType); },
             [](EditForm& form) {
                 const QList<QCheckBox*> boxes = rightBoxes(form);
                 // The form holds no checkbox besides the 58 rights.
                 EXPECT_EQ(form.findChildren<QCheckBox*>().size(), 58);
                 for (int n = 0; n < 58; ++n) {
                     ASSERT_NE(boxes[n], nullptr) << "c_" << n + 1;
                     EXPECT_TRUE(boxes[n]->isChecked()) << "c_" << n + 1;
                 }
                 EXPECT_EQ(boxes[4]->text(), "Can View");
                 EXPECT_EQ(boxes[57]->text(), "Undo update Supply");
                 typeInto(form.findChild<QLineEdit*>("cxDBTextEdit1"), "Temps");
                 // Index 6 is c_7 and index 56 is c_57.
                 boxes[6]->click(); // User: Can Edit
                 boxes[56]->click(); // Update Supply
                 clickButton(form, "&Ok");
             });
    // Traced: c_5, c_6 and c_8 stay 1 and c_7 is 0 from the click on index 6; c_57 is 0 from index
    // 56 and c_58 stays 1; c_59 and c_60 have no box on the form yet store 1, giving "11010111".
    EXPECT_EQ(
        stored("select c_5 || c_6 || c_7 || c_8 || c_57 || c_58 || c_59 || c_60 from tipusu where c_tipousu='Temps'"),
        "11010111");
}

TEST_F(UserTypeForm, TheAdministratorTypeClosesUnchangedAndRefusesAnyChange)
{
    showList(types());
    // Type code 0 is the Administrator type.
    ASSERT_TRUE(types().locate("c_codtipusu", 0));
    // Ok with nothing changed closes the form, so withForm returns false, and no message box
    // appears.
    EXPECT_FALSE(withForm([&] { window->commands().Edit(EntityKind::UserType); },
                          [](EditForm& form) { clickButton(form, "&Ok"); }));
    EXPECT_TRUE(messages.boxes().isEmpty());

    EXPECT_TRUE(withForm([&] { window->commands().Edit(EntityKind::UserType); },
                         [](EditForm& form) {
                             // Index 9 is right c_10, which the table still holds as 1 after the
                             // refusal.
                             rightBoxes(form)[9]->click();
                             clickButton(form, "&Ok");
                         }));
    EXPECT_EQ(messages.texts(), QStringList{"The Administrator type cannot be changed!"});
    EXPECT_EQ(stored("select c_10 || '' from tipusu where c_codtipusu=0"), "1");
    // Leaving the form after the refusal also dropped the pending change from the client dataset.
    EXPECT_EQ(types().changeCount(), 0) << "leaving dropped the change";
}

} // namespace
