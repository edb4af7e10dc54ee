// The eleven master-data edit forms, opened by the main window's commands against a real server.
#include "editformsfixture.h"

#include "client/editforms/editforms.h"
#include "client/editforms/mailto.h"

#include "server/database/passwords.h"
#include "shared/interface/rightsgroups.h"

#include "platform/ui/forms/rowcommands.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTabWidget>

using tk::client::EntityKind;
using tk::dataset::ClientDataSet;
using tk::ui::EditForm;
using tk::ui::testing::clickButton;

namespace {

// One master-data form: how its Add command and caption appear, which rights group guards it, and
// the SQL fragments the tests build their queries from, all matched against the real schema.
struct FormCase
{
    const char* name;
    EntityKind kind;
    // The exact window title, including the leading space one form has.
    const char* caption;
    const char* group; // its rights group
    const char* table;
    const char* key;
    const char* entity; // its counter in cfgs
    const char* field; // the first text box's column
    const char* defaults; // true of a new row as stored
    const char* columns; // of one live row with key 7
    const char* values;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

// Parameterized over the eleven cases below; each test reaches the form through the window's own
// Add or Edit command on the case's dataset.
class EveryEditForm : public EditFormsFixture, public ::testing::WithParamInterface<FormCase>
{
protected:
    ClientDataSet& dataSet() { return window->commands().entity(GetParam().kind).dataSet(); }

    // The list is opened or refreshed first, as it stands before the user presses Add, and the
    // caption is checked on every add. stayedOpen, when given, receives whether the form was still
    // up after play.
    void add(const std::function<void(EditForm&)>& play, bool* stayedOpen = nullptr)
    {
        showList(dataSet());
        const bool open = withForm([&] { window->commands().Add(GetParam().kind); },
                                   [&](EditForm& form) {
                                       EXPECT_EQ(form.windowTitle(), QString::fromLatin1(GetParam().caption));
                                       play(form);
                                   });
        if (stayedOpen)
            *stayedOpen = open;
    }

    void withLiveRow()
    {
        // Inserts the case's live row with key 7 straight into the table, then refreshes the list
        // to fetch it and makes it current, so Edit opens that row.
        exec(QStringLiteral("insert into %1 (%2) values (%3)")
                 .arg(GetParam().table, GetParam().columns, GetParam().values));
        showList(dataSet());
        ASSERT_TRUE(dataSet().locate(GetParam().key, 7));
    }

    // Row count as text, compared before and after to show no row was stored.
    QString rows() const { return stored(QStringLiteral("select count(*) from %1").arg(GetParam().table)); }

    // Every form names its first text box cxDBTextEdit1; if it is missing, the null fails
    // typeInto's assertion.
    static QWidget* firstBox(EditForm& form) { return form.findChild<QLineEdit*>("cxDBTextEdit1"); }

    // A clerk signed in on the client's connection, whose type holds every right.
    void signInAsClerk()
    {
        // Type 5 holds every right, so only the right a test later takes away can refuse anything.
        addTypeWithEveryRight(5, "Clerk");
        exec(QStringLiteral("insert into users (c_codusu, c_nome, c_username, c_password, c_tipousu, c_excluido) "
                            "values (9, 'Clerk', 'clerk', '%1', 5, false)")
                 .arg(tk::server::hashPassword("pw")));
        // Checks the clerk's password on the client's own connection, then makes user 9 of type 5
        // the current user, so later steps act as the clerk rather than the administrator.
        ASSERT_TRUE(geral->usuario_valido("clerk", "pw"));
        geral->setCurrentUser(9, 5);
    }
};

TEST_P(EveryEditForm, AddAndOkStoresTheRowUnderTheNextKeyWithItsDefaults)
{
    // The counter holds the last key given out; with it set to 41, the new row must get 42.
    exec(QStringLiteral("update cfgs set c_chave=41 where c_entidade='%1'").arg(GetParam().entity));
    bool stayedOpen = true;
    add(
        [](EditForm& form) {
            typeInto(firstBox(form), "Typed");
            clickButton(form, "&Ok");
        },
        &stayedOpen);
    EXPECT_FALSE(stayedOpen);
    EXPECT_TRUE(messages.boxes().isEmpty()) << messages.texts().join('|').toStdString();
    // Concatenating with '' turns the key into text. The row is found by the typed text and must
    // also meet the case's defaults; for example, a new part is active and not excluded.
    EXPECT_EQ(stored(QStringLiteral("select %1 || '' from %2 where %3='Typed' and (%4)")
                         .arg(GetParam().key, GetParam().table, GetParam().field, GetParam().defaults)),
              "42");
    // No change is left pending in the dataset, so the applied insert was merged rather than kept
    // waiting.
    EXPECT_EQ(dataSet().changeCount(), 0);
}

TEST_P(EveryEditForm, OkOnAnUnchangedRowSendsNothing)
{
    withLiveRow();
    // Cleared after the live row was fetched, so only what the form sends is counted.
    providerCalls.clear();
    EXPECT_FALSE(
        withForm([&] { window->commands().Edit(GetParam().kind); }, [](EditForm& form) { clickButton(form, "&Ok"); }));
    EXPECT_EQ(applies(), 0);
    EXPECT_TRUE(messages.boxes().isEmpty());
}

TEST_P(EveryEditForm, CancelAndTheFrameSendNothingAndLeaveNoRow)
{
    const QString before = rows();
    // Both ways of leaving run in the same test: the Cancel button first, then the window frame's
    // close.
    for (bool byFrame : {false, true}) {
        providerCalls.clear();
        add([byFrame](EditForm& form) {
            typeInto(firstBox(form), "Dropped");
            if (byFrame)
                form.close();
            else
                clickButton(form, "&Cancel");
        });
        EXPECT_EQ(applies(), 0) << (byFrame ? "frame" : "cancel");
        // The dataset is back in Browse with nothing pending, so the dropped insert leaves no
        // trace for the next add.
        EXPECT_EQ(dataSet().state(), ClientDataSet::State::Browse);
        EXPECT_EQ(dataSet().changeCount(), 0);
    }
    EXPECT_EQ(rows(), before);
}

TEST_P(EveryEditForm, ARefusedApplyIsShownAndTheFormStaysWithItsRow)
{
    signInAsClerk();
    const QString before = rows();
    // The column in tipusu of this form's insert right, the one switched off below.
    const QString insertRight = QString::fromLatin1(tk::iface::rightsGroup(GetParam().group).insert);
    bool stayedOpen = false;
    add(
        [&](EditForm& form) {
            typeInto(firstBox(form), "Refused");
            // Taken away by an administrator elsewhere while the form is open.
            exec(QStringLiteral("update tipusu set %1=false where c_codtipusu=5").arg(insertRight));
            clickButton(form, "&Ok");
            // The refused insert stays pending in the form's dataset instead of being dropped.
            EXPECT_EQ(form.dataSet().changeCount(), 1) << "the refused row waits in the form";
        },
        &stayedOpen);
    // The form stays up after the refusal and is closed by withForm afterwards, while the table
    // count stays the same.
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(messages.texts().isEmpty());
    EXPECT_EQ(messages.texts().front(), "Access denied! Contact administrator");
    EXPECT_EQ(rows(), before);
}

// Eleven cases, one per master-data form; each live row uses key 7, which withLiveRow locates.
INSTANTIATE_TEST_SUITE_P(
    , EveryEditForm,
    ::testing::Values(
        FormCase{"Status", EntityKind::Status, "Status", "Status", "status", "c_codstatus", "STATUS", "c_nome",
                 "c_excluido=false", "c_codstatus, c_nome, c_excluido", "7, 'Open', false"},
        FormCase{"OrderCategory", EntityKind::OrderCategory, "Category", "Taskarion Categories", "categoria",
                 "c_codcatego", "CATEGORIAS", "c_categoria", "c_excluido=false", "c_codcatego, c_categoria, c_excluido",
                 "7, 'Repair', false"},
        FormCase{"Part", EntityKind::Part, "Part", "Part", "parts", "c_codpart", "PARTS", "c_description",
                 "c_ativo=true and c_excluido=false", "c_codpart, c_description, c_excluido", "7, 'Fan', false"},
        FormCase{"Service", EntityKind::Service, "Service", "Services", "serviceslist", "c_codservice", "SERVICESLIST",
                 "c_descricao", "c_cobradoporhora=true and c_ativo=true and c_excluido=false",
                 "c_codservice, c_descricao, c_excluido", "7, 'Fix', false"},
        FormCase{"TravelRate", EntityKind::TravelRate, "Adding and Edit Travel Rate", "Travel Rates", "travelrate",
                 "c_codtravelrate", "TRAVELRATE", "c_description",
                 "c_naocobradoporhora=false and c_ativo=true and c_excluido=false",
                 "c_codtravelrate, c_description, c_excluido", "7, 'Far', false"},
        FormCase{"Client", EntityKind::Client, "Client - Taskarion", "Clients", "clientes", "c_codcli", "CLIENTES",
                 "c_nome", "c_excluido=false", "c_codcli, c_nome, c_excluido", "7, 'Acme', false"},
        FormCase{"Vendor", EntityKind::Vendor, "Vendor", "Vendors", "vendors", "c_codvendor", "VENDORS", "c_compname",
                 "c_excluido=false", "c_codvendor, c_compname, c_excluido", "7, 'V', false"},
        FormCase{"PartCategory", EntityKind::PartCategory, " Part Category", "Part Category", "categopart",
                 "c_codcategopart", "CATEGOPART", "c_categoria", "c_excluido=false",
                 "c_codcategopart, c_categoria, c_excluido", "7, 'Cool', false"},
        FormCase{"Technician", EntityKind::Technician, "Technician", "Techs", "techs", "c_codtech", "TECHS", "c_nome",
                 "c_active=true and c_excluido=false", "c_codtech, c_nome, c_excluido", "7, 'Ann', false"},
        FormCase{"Contract", EntityKind::Contract, "Contract", "Contracts", "contracts", "c_codcontrato", "CONTRACTS",
                 "c_contrato", "c_excluido=false", "c_codcontrato, c_contrato, c_excluido", "7, 'Gold', false"},
        FormCase{"Company", EntityKind::Company, "Company", "Company", "corporate", "c_codemp", "CORPORATE",
                 "c_empresa", "c_ativa=false and c_logo is null", "c_codemp, c_empresa, c_ativa", "7, 'Us', false"}),
    [](const auto& info) { return std::string(info.param.name); });

// The client form with a technician list of the test's own to pick from; the rest as the window
// has it.
class ClientForm : public EditFormsFixture
{
protected:
    ClientDataSet& clients() { return clientes->cds_clientes(); }

    // Builds the host by hand, with countries and contracts from the window's modules, technician
    // names through the server call, and a pick that shows a list over the techs dataset. The form
    // the factory makes is run modally, so this returns when it closes.
    void openClientForm()
    {
        tk::client::EditFormsHost host;
        host.countries = &geral->cds_paises();
        host.contracts = &taskarions->cds_contracts();
        host.technicianName = [this](int code) { return geral->Selecionar_nome_tecnico(code); };
        host.pickTechnician = [this] {
            tk::ui::Entity techs;
            techs.name = "Technician";
            techs.dataSet = [this]() -> ClientDataSet& { return taskarions->cds_techs(); };
            techs.listForm = tk::ui::describedList({"Form_Search_Tech",
                                                    "Techs",
                                                    "Techs",
                                                    "Tech Maintenance",
                                                    "&Select",
                                                    {400, 300},
                                                    {{tk::dataset::GridColumn::plain("C_Nome", "Name"), 200}},
                                                    "C_Codtech",
                                                    "C_Nome"});
            const tk::ui::Pick pick = tk::ui::showList(techs, 1, {}, window.get());
            // pick.picked carries whether a row was chosen; the test below shows that a closed
            // list changes nothing.
            return tk::ui::CodeBoxSource::Pick{pick.picked, pick.code, pick.name};
        };
        tk::ui::runModal(*tk::client::clientFormFactory(host)(clients(), window.get()));
    }

    void SetUp() override
    {
        EditFormsFixture::SetUp();
        // The technician's name holds markup, so showing it as plain text can be told apart from
        // rendering it.
        exec("insert into techs (c_codtech, c_nome, c_excluido) values (3, '<b>Ann</b>', false)");
        // Client 7 has an email and no preferred technician; it is made current so the form edits
        // it.
        exec("insert into clientes (c_codcli, c_nome, c_email, c_excluido) values (7, 'Acme', 'old@acme.test', false)");
        showList(clients());
        ASSERT_TRUE(clients().locate("c_codcli", 7));
    }
};

// The first click on "..." gets a list that is closed, and the second picks technician 3. The pick
// sets the code, then one Selecionar_nome_tecnico call fetches the name, which the read-only box
// shows with its tags as text.
TEST_F(ClientForm, ATechnicianPickedFillsTheCodeThenItsNameAsPlainText)
{
    const QString techName = "<b>Ann</b>";
    QString shown;
    EXPECT_FALSE(withForm([&] { openClientForm(); },
                          [&](EditForm& form) {
                              auto* name = form.findChild<QLineEdit*>("cxTextEdit1");
                              ASSERT_NE(name, nullptr);
                              EXPECT_TRUE(name->isReadOnly());
                              EXPECT_TRUE(name->text().isEmpty()) << "a client without a preferred technician";
                              bool cancelled = false;
                              // Called once per list shown: the first list is closed unanswered,
                              // the second selects technician 3.
                              nestedDialog = [&](QDialog& list) {
                                  if (!cancelled) {
                                      cancelled = true;
                                      list.close();
                                      return;
                                  }
                                  ASSERT_TRUE(taskarions->cds_techs().locate("c_codtech", 3));
                                  clickButton(list, "&Select");
                              };
                              clickButton(form, "...");
                              EXPECT_EQ(clients().state(), ClientDataSet::State::Browse)
                                  << "a cancelled pick changes nothing";
                              EXPECT_TRUE(clients().isNull("c_preferredtech"));
                              // Cleared just before the pick, so the expectation sees only the
                              // name lookup the pick triggers.
                              serverCalls.clear();
                              clickButton(form, "...");
                              EXPECT_EQ(clients().value("c_preferredtech").toInt(), 3);
                              EXPECT_EQ(serverCalls.calls(), QStringList{"Selecionar_nome_tecnico"});
                              shown = name->text();
                              // The country box lists names but stores a code; the check below
                              // compares it with the Code of Canada's row in cds_paises.
                              choose(form.editorOf("C_country"), "Canada");
                              clickButton(form, "&Ok");
                          }));
    EXPECT_EQ(shown, techName);
    EXPECT_EQ(stored("select c_preferredtech from clientes where c_codcli=7"), "3");
    ASSERT_TRUE(geral->cds_paises().locate("Nome", "Canada"));
    EXPECT_EQ(stored("select c_country from clientes where c_codcli=7"), geral->cds_paises().value("Code").toString());
}

// An email address, and whether the mail-to action may open it as a link.
struct AddressCase
{
    const char* name;
    const char* address;
    bool linked;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class ClientAddress : public ClientForm, public ::testing::WithParamInterface<AddressCase>
{
};

// Every address is stored as typed. Only a plain single address opens a mailto link; every other
// one shows just badAddressMessage of the address when the link is triggered, and nothing is
// opened.
TEST_P(ClientAddress, IsStoredAsTypedAndOnlyOnePlainAddressIsLinked)
{
    const QString address = QString::fromLatin1(GetParam().address);
    const bool stayedOpen = withForm([&] { openClientForm(); },
                                     [&](EditForm& form) {
                                         typeInto(form.editorOf("c_email"), address);
                                         form.findChild<QAction*>("actMailTo")->trigger();
                                         clickButton(form, "&Ok");
                                     });
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(stored("select c_email from clientes where c_codcli=7"), address);
    if (GetParam().linked) {
        EXPECT_EQ(recording.openedUrls(), QList<QUrl>{QUrl("mailto:" + address)});
        EXPECT_TRUE(messages.boxes().isEmpty());
        return;
    }
    EXPECT_TRUE(recording.openedUrls().isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{tk::client::badAddressMessage(address)}) << "on the link alone";
}

// Each refused case carries something a mailto link could read as more than one address: a query,
// an ampersand, a blank, a second address, or a percent escape.
INSTANTIATE_TEST_SUITE_P(, ClientAddress,
                         ::testing::Values(AddressCase{"Plain", "ann.lee@example.com", true},
                                           AddressCase{"Query", "ann@example.com?subject=hi", false},
                                           AddressCase{"Ampersand", "ann@example.com&cc=bob@example.com", false},
                                           AddressCase{"Blank", "ann lee@example.com", false},
                                           AddressCase{"SecondAddress", "ann@example.com,bob@example.com", false},
                                           AddressCase{"TwoAddressesBySemicolon", "a@b.com; c@d.com", false},
                                           AddressCase{"Percent", "ann%0Abcc@example.com", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A paste of 251 characters is refused by the box: both the editor and the field keep "short",
// exactly one warning is shown, and the server keeps the old text.
TEST_F(ClientForm, TextLongerThanItsFieldIsRefusedAndTheOldValueKept)
{
    withForm([&] { openClientForm(); },
             [&](EditForm& form) {
                 auto* notes = qobject_cast<QPlainTextEdit*>(form.editorOf("c_technotes"));
                 ASSERT_NE(notes, nullptr);
                 notes->setPlainText("short");
                 notes->setPlainText(QString(251, 'x')); // as a paste does
                 EXPECT_EQ(notes->toPlainText(), "short");
                 EXPECT_EQ(clients().value("c_technotes").toString(), "short");
                 clickButton(form, "&Ok");
             });
    ASSERT_EQ(messages.boxes().size(), 1);
    EXPECT_EQ(messages.boxes().front().type, tk::ui::MessageType::Warning);
    EXPECT_EQ(stored("select c_technotes from clientes where c_codcli=7"), "short");
}

class PartForm : public EditFormsFixture
{
};

// The CustomItem1 action opens the part-category form nested in the part form. The category saved
// there must appear in the category box, while the new part stays in Insert.
TEST_F(PartForm, ItsCategoryPopupAddsACategoryTheBoxThenOffers)
{
    showList(taskarions->cds_parts());
    QStringList offered;
    withForm([&] { window->commands().Add(EntityKind::Part); },
             [&](EditForm& form) {
                 nestedDialog = [&](QDialog& category) {
                     EXPECT_EQ(category.objectName(), "Form_CadCategopart");
                     typeInto(category.findChild<QLineEdit*>("cxDBTextEdit1"), "Cooling");
                     clickButton(category, "&Ok");
                 };
                 form.findChild<QAction*>("CustomItem1")->trigger();
                 EXPECT_EQ(form.dataSet().state(), ClientDataSet::State::Insert) << "the part keeps its state";
                 auto* box = qobject_cast<QComboBox*>(form.editorOf("C_CodCatego"));
                 for (int i = 0; i < box->count(); ++i)
                     offered << box->itemText(i);
                 choose(box, "Cooling");
                 typeInto(form.findChild<QLineEdit*>("cxDBTextEdit1"), "Fan");
                 clickButton(form, "&Ok");
             });
    // Cooling is the only entry offered, so the box was refilled with the category just added.
    EXPECT_EQ(offered, QStringList{"Cooling"});
    EXPECT_EQ(stored("select c.c_categoria from parts p join categopart c on c.c_codcategopart=p.c_codcatego "
                     "where p.c_description='Fan'"),
              "Cooling");
}

} // namespace

namespace {

class TechnicianForm : public EditFormsFixture
{
};

TEST_F(TechnicianForm, StoresTheCountryChosen)
{
    withForm([&] { window->commands().Add(EntityKind::Technician); },
             [](EditForm& form) {
                 typeInto(form.findChild<QLineEdit*>("cxDBTextEdit1"), "Ann");
                 choose(form.editorOf("C_country"), "Chile");
                 clickButton(form, "&Ok");
             });
    // The country is stored as the Code of the chosen name's row in cds_paises.
    ASSERT_TRUE(geral->cds_paises().locate("Nome", "Chile"));
    EXPECT_EQ(stored("select c_country from techs where c_nome='Ann'"), geral->cds_paises().value("Code").toString());
}

class OrderCategoryForm : public EditFormsFixture
{
};

// A change to row 7 is posted to the categories dataset but not sent. Leaving an add form by
// Cancel or by the frame must send that change and drop the form's own new row; this is checked
// once for each way of leaving.
TEST_F(OrderCategoryForm, LeavingSendsWhatWasPostedBeforeAndDropsItsOwnRow)
{
    exec("insert into categoria (c_codcatego, c_categoria, c_excluido) values (7, 'Repair', false)");
    ClientDataSet& categories = taskarions->cds_categoria();
    showList(categories);
    ASSERT_TRUE(categories.locate("c_codcatego", 7));
    categories.edit();
    categories.setValue("c_categoria", "Repairs");
    categories.post(); // posted, not sent
    for (bool byFrame : {false, true}) {
        EXPECT_FALSE(withForm([&] { window->commands().Add(EntityKind::OrderCategory); },
                              [byFrame](EditForm& form) {
                                  EXPECT_EQ(form.findChild<QTabWidget*>(), nullptr)
                                      << "its box sits on the form itself";
                                  typeInto(form.findChild<QLineEdit*>("cxDBTextEdit1"), "Dropped");
                                  if (byFrame)
                                      form.close();
                                  else
                                      clickButton(form, "&Cancel");
                              }));
        // "Repairs" on the server shows the earlier posted edit was sent; a count of 1 shows the
        // dropped row was not.
        EXPECT_EQ(stored("select c_categoria from categoria where c_codcatego=7"), "Repairs");
        EXPECT_EQ(stored("select count(*) from categoria"), "1");
        // Nothing is left pending after either way of leaving.
        EXPECT_EQ(categories.changeCount(), 0);
    }
}

} // namespace
