/*
 * Tests the rights that each change sent through a provider needs. changeRule maps a RowChange to
 * the rights it needs, an administrator-only flag and a refusal message. ProviderChangeRules,
 * worked out once per provider, must give the same answer for every shape of change. The
 * exceptions are users and user types, whose rule depends on the stored row. requireChangeAllowed
 * applies the rule to the user signed in on a connection.
 */
#include "userfixture.h"

#include "server/rdm/changerights.h"
#include "shared/interface/serverclass.h"

#include <optional>

using namespace tk::server;

namespace {

// A null value, kept apart from an invalid QVariant, so a field emptied on purpose can be sent.
const QVariant kNull = QVariant::fromValue(nullptr);

// One expected outcome of changeRule: the rights needed, whether only an administrator may make
// the change, and the refusal message, empty unless the change is refused whatever the rights.
struct RuleCase
{
    const char* label;
    RowChange change;
    QStringList rights;
    bool administratorOnly = false;
    QString refusal = {};
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.label; }

RowChange insert(const char* provider, QVariantMap values = {}) { return {provider, ChangeKind::Insert, {}, values}; }
RowChange modify(const char* provider, QVariantMap oldValues, QVariantMap newValues)
{
    return {provider, ChangeKind::Modify, oldValues, newValues};
}
// A soft delete is an edit that sets c_excluido to true along with c_codusuexcluido; that field is
// what tells it apart from an ordinary edit.
RowChange softDelete(const char* provider, QVariantMap oldValues = {})
{
    return {provider, ChangeKind::Modify, oldValues, {{"c_excluido", true}, {"c_codusuexcluido", 4}}};
}
// A real delete carries only the old values, and for users and user types those are all there is
// to judge it by.
RowChange hardDelete(const char* provider, QVariantMap oldValues = {})
{
    return {provider, ChangeKind::Delete, oldValues, {}};
}

class ChangeRuleTest : public ::testing::TestWithParam<RuleCase>
{
};

// For users, administratorOnly is set when the old or new C_Tipousu is 0, whatever the letter case
// of the field name; a null type, or a type sent without its old value, does not set it. For user
// types, key 0 as the old or new value brings a refusal even though the rights are given, while a
// null key does not.
TEST_P(ChangeRuleTest, EachChangeNeedsTheRightOfTheCommandThatMakesIt)
{
    const RuleCase& c = GetParam();
    const ChangeRule rule = changeRule(c.change);
    EXPECT_EQ(rule.rights, c.rights);
    EXPECT_EQ(rule.administratorOnly, c.administratorOnly);
    EXPECT_EQ(rule.refusal, c.refusal);
}

// Each provider's insert, edit and delete map to their own rights: an order insert needs both C_2
// and C_3, and undeleting counts as an edit. The provider name and c_excluido match in any letter
// case. Computers need no right, only an administrator, and mailboxes need nothing. Rights compare
// as exact strings, so c_22 must come back in that spelling.
INSTANTIATE_TEST_SUITE_P(
    Providers, ChangeRuleTest,
    ::testing::Values(
        RuleCase{"NewOrderIsStartedAndSaved", insert("dsp_Taskarions"), {"C_2", "C_3"}},
        RuleCase{"OrderEdit", modify("dsp_Taskarions", {{"C_CodWork", 1}}, {{"C_ShortDescription", "x"}}), {"C_3"}},
        RuleCase{"OrderDelete", softDelete("dsp_Taskarions", {{"C_CodWork", 1}}), {"C_4"}},
        RuleCase{
            "OrderUndeleteIsAnEdit", modify("dsp_Taskarions", {{"C_CodWork", 1}}, {{"c_excluido", false}}), {"C_3"}},
        RuleCase{"ItemInsert", insert("dsp_items"), {"C_3"}}, RuleCase{"ItemDelete", softDelete("dsp_items"), {"C_3"}},
        RuleCase{"PartLineEdit", modify("dsp_suplies", {}, {{"C_qtde", 2.0}}), {"C_3"}},
        RuleCase{"ServiceLineDelete", softDelete("dsp_workservices"), {"C_3"}},
        RuleCase{"ClientInsert", insert("dsp_clientes"), {"C_30"}},
        RuleCase{"ClientEdit", modify("dsp_clientes", {}, {{"C_Nome", "New"}}), {"C_31"}},
        RuleCase{"ClientDeleteFlagInCapitals", modify("dsp_clientes", {}, {{"C_EXCLUIDO", true}}), {"C_32"}},
        RuleCase{"ProviderNameInAnyCase", insert("DSP_CLIENTES"), {"C_30"}},
        RuleCase{"TechnicianInsert", insert("dsp_techs"), {"C_46"}},
        RuleCase{"TechnicianDelete", softDelete("dsp_techs"), {"C_48"}},
        RuleCase{"PartInsert", insert("dsp_parts"), {"C_10"}},
        RuleCase{"PartEdit", modify("dsp_parts", {}, {{"C_Varejo", 3.5}}), {"C_11"}},
        RuleCase{"PartCategoryDelete", softDelete("dsp_categopart"), {"C_16"}},
        RuleCase{"VendorEdit", modify("dsp_vendors", {}, {{"C_CompName", "V"}}), {"C_43"}},
        RuleCase{"ServiceInsert", insert("dsp_serviceslist"), {"C_54"}},
        RuleCase{"TravelRateDelete", softDelete("dsp_travelrate"), {"C_52"}},
        RuleCase{"ContractEdit", modify("dsp_contracts", {}, {{"c_contrato", "C"}}), {"C_39"}},
        RuleCase{"StatusInsert", insert("dsp_status"), {"c_22"}},
        RuleCase{"OrderCategoryDelete", softDelete("dsp_categoria"), {"C_28"}},
        RuleCase{"CompanyInsert", insert("dsp_corporate"), {"C_34"}},
        RuleCase{"CompanyEdit", modify("dsp_corporate", {}, {{"C_Empresa", "E"}}), {"C_35"}},
        RuleCase{"CompanyDeleteIsReal", hardDelete("dsp_corporate", {{"C_CodEmp", 2}}), {"C_36"}},
        RuleCase{"UserInsertSettingAType", insert("dsp_users", {{"C_Nome", "n"}, {"C_Tipousu", 3}}), {"C_6"}},
        RuleCase{"AdministratorInsert", insert("dsp_users", {{"C_Nome", "n"}, {"C_Tipousu", 0}}), {"C_6"}, true},
        RuleCase{"UserInsertWithoutAType", insert("dsp_users", {{"C_Nome", "n"}, {"C_Tipousu", kNull}}), {"C_6"}},
        RuleCase{"UserEditKeepingTheType", modify("dsp_users", {{"C_Tipousu", 3}}, {{"C_Nome", "n"}}), {"C_7"}},
        RuleCase{"UserEditSendingTheSameType", modify("dsp_users", {{"C_Tipousu", 3}}, {{"c_tipousu", 3}}), {"C_7"}},
        RuleCase{
            "UserPromotedToAdministrator", modify("dsp_users", {{"C_Tipousu", 3}}, {{"C_Tipousu", 0}}), {"C_7"}, true},
        RuleCase{"UserTypeSetWithoutTheOldValue", modify("dsp_users", {{"C_CodUsu", 1}}, {{"C_Tipousu", 3}}), {"C_7"}},
        RuleCase{"UserTypeEmptied", modify("dsp_users", {{"C_Tipousu", 3}}, {{"C_Tipousu", kNull}}), {"C_7"}},
        RuleCase{"AdministratorRenamed", modify("dsp_users", {{"C_Tipousu", 0}}, {{"C_Nome", "n"}}), {"C_7"}, true},
        RuleCase{"AdministratorDemoted", modify("dsp_users", {{"C_Tipousu", 0}}, {{"C_Tipousu", 3}}), {"C_7"}, true},
        RuleCase{"UserDelete", softDelete("dsp_users", {{"C_Tipousu", 3}}), {"C_8"}},
        RuleCase{"AdministratorDelete", softDelete("dsp_users", {{"C_Tipousu", 0}}), {"C_8"}, true},
        RuleCase{"AdministratorRemovedOutright", hardDelete("dsp_users", {{"C_Tipousu", 0}}), {"C_8"}, true},
        RuleCase{"UserTypeInsert", insert("dsp_tipusu"), {"C_18"}},
        RuleCase{"UserTypeEdit", modify("dsp_tipusu", {{"C_CodTipUsu", 4}}, {{"c_5", false}}), {"C_19"}},
        RuleCase{"UserTypeDelete", softDelete("dsp_tipusu", {{"C_CodTipUsu", 4}}), {"C_20"}},
        RuleCase{"AdministratorTypeEdit",
                 modify("dsp_tipusu", {{"C_CodTipUsu", 0}}, {{"c_5", false}}),
                 {"C_19"},
                 false,
                 "The Administrator type cannot be changed!"},
        RuleCase{"AdministratorTypeSoftDelete",
                 softDelete("dsp_tipusu", {{"c_codtipusu", 0}}),
                 {"C_20"},
                 false,
                 "The Administrator type cannot be deleted!"},
        RuleCase{"AdministratorTypeRealDelete",
                 hardDelete("dsp_tipusu", {{"C_CodTipUsu", 0}}),
                 {"C_20"},
                 false,
                 "The Administrator type cannot be deleted!"},
        RuleCase{"AnotherTypeRenumberedToAdministrator",
                 modify("dsp_tipusu", {{"C_CodTipUsu", 4}}, {{"C_CodTipUsu", 0}}),
                 {"C_19"},
                 false,
                 "The Administrator type cannot be changed!"},
        RuleCase{"TypeWithAnEmptyKeyIsNotTheAdministratorType",
                 modify("dsp_tipusu", {{"C_CodTipUsu", kNull}}, {{"c_5", false}}),
                 {"C_19"}},
        RuleCase{"ComputerInsert", insert("dsp_pcs"), {}, true},
        RuleCase{"ComputerDelete", hardDelete("dsp_pcs", {{"C_CodPc", 1}}), {}, true},
        RuleCase{"Mailbox", insert("dsp_mailboxes"), {}}),
    [](const auto& info) { return std::string(info.param.label); });

// Read-only providers, an unknown name and the empty name each throw invalid_argument instead of
// giving a rule.
TEST(ChangeRuleRefusal, ProvidersNoCommandChangesAcceptNoChange)
{
    for (const char* provider : {"dsp_taskarionstatus", "dsp_histclosework", "dsp_r_taskarions", "dsp_r_histpart",
                                 "dsp_r_corp_ativa", "dsp_nosuch", ""})
        EXPECT_THROW(changeRule(insert(provider)), std::invalid_argument) << provider;
}

// One shape of change an apply may bring, judged both by the rules a provider works out once and by
// changeRule itself.
struct ChangeShape
{
    const char* label;
    ChangeKind kind;
    QVariantMap newValues;
};

// c_excluido is set true in lower and capital letters, as true and as 1, and also false, null and
// invalid, so marksDeleted and changeRule must agree on which of these count as a delete.
const ChangeShape kShapes[] = {
    {"Insert", ChangeKind::Insert, {{"C_Nome", "n"}}},
    {"InsertMarkedDeleted", ChangeKind::Insert, {{"c_excluido", true}}},
    {"Edit", ChangeKind::Modify, {{"C_Nome", "n"}}},
    {"SoftDelete", ChangeKind::Modify, {{"c_excluido", true}, {"c_codusuexcluido", 4}}},
    {"SoftDeleteInCapitals", ChangeKind::Modify, {{"C_EXCLUIDO", 1}}},
    {"Undelete", ChangeKind::Modify, {{"c_excluido", false}}},
    {"MarkEmptied", ChangeKind::Modify, {{"c_excluido", kNull}}},
    {"MarkGivenInvalid", ChangeKind::Modify, {{"c_excluido", QVariant()}}},
    {"RealDelete", ChangeKind::Delete, {}},
};

class ProviderChangeRulesTest : public ::testing::TestWithParam<QString>
{
};

TEST_P(ProviderChangeRulesTest, EveryChangeGetsTheRuleChangeRuleGivesIt)
{
    const ProviderChangeRules rules(GetParam());
    for (const ChangeShape& shape : kShapes) {
        SCOPED_TRACE(shape.label);
        tk::dataset::FieldValues values;
        for (auto it = shape.newValues.cbegin(); it != shape.newValues.cend(); ++it)
            values.append(it.key(), it.value());
        const RowChange change{GetParam(), shape.kind, {}, shape.newValues};
        // Providers judged on the stored row cannot give a rule from the change alone, so asking
        // them for one throws logic_error for every shape.
        if (rules.readsStoredRow()) {
            EXPECT_THROW(rules.rule(shape.kind, marksDeleted(values)), std::logic_error);
            continue;
        }
        // changeRule's outcome is the reference: either a rule or the message it refused with.
        std::optional<ChangeRule> expected;
        QString expectedError;
        try {
            expected = changeRule(change);
        } catch (const std::invalid_argument& e) {
            expectedError = e.what();
        }
        // If the prebuilt rules accept a change that changeRule refused, the ASSERT fails; if they
        // refuse it, both messages must be equal.
        try {
            const ChangeRule& rule = rules.rule(shape.kind, marksDeleted(values));
            ASSERT_TRUE(expected) << "accepted a change changeRule refuses with " << expectedError.toStdString();
            EXPECT_EQ(rule.rights, expected->rights);
            EXPECT_EQ(rule.administratorOnly, expected->administratorOnly);
            EXPECT_EQ(rule.refusal, expected->refusal);
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(QString(e.what()), expectedError);
        }
    }
}

// dsp_nosuch is added to the interface's providers, so an unknown name must be refused in the same
// way too.
std::vector<QString> everyProviderName()
{
    std::vector<QString> names{QStringLiteral("dsp_nosuch")};
    for (const tk::iface::ProviderInfo& p : tk::iface::kRdm_Taskarions.providers)
        names.push_back(QString::fromLatin1(p.name.data(), qsizetype(p.name.size())));
    return names;
}

INSTANTIATE_TEST_SUITE_P(EveryProvider, ProviderChangeRulesTest, ::testing::ValuesIn(everyProviderName()),
                         [](const auto& info) { return info.param.toStdString(); });

// Every provider of the interface is checked, and an upper-case name shows that the match ignores
// case.
TEST(ProviderChangeRules, OnlyUsersAndUserTypesAreJudgedOnTheStoredRow)
{
    for (const tk::iface::ProviderInfo& p : tk::iface::kRdm_Taskarions.providers) {
        const QString name = QString::fromLatin1(p.name.data(), qsizetype(p.name.size()));
        EXPECT_EQ(ProviderChangeRules(name).readsStoredRow(), name == "dsp_users" || name == "dsp_tipusu") << p.name;
    }
    EXPECT_TRUE(ProviderChangeRules("DSP_USERS").readsStoredRow());
}

// The check an apply makes for each change, against the connection's signed-in user.
struct CheckCase
{
    const char* label;
    QStringList rights; // of the signed-in clerk's type; "admin" signs in an administrator instead
    RowChange change;
    const char* outcome; // "allowed", "denied" or the refusal's message
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.label; }

class ChangeCheckTest : public UserFixture, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(ChangeCheckTest, TheSignedInUserMayMakeOnlyTheChangesTheirRightsAllow)
{
    const CheckCase& c = GetParam();
    // Types 0 and 3 are added, with the administrator as user 1 and a clerk of type 3 as user 2;
    // the case's rights go to type 3, and the single right "admin" signs in the administrator
    // instead.
    addType(0, {}, false, true);
    addType(3, c.rights);
    addUser(1, "admin", "pw", 0);
    addUser(2, "clerk", "pw", 3);
    signIn(*rdm, c.rights == QStringList{"admin"} ? "admin" : "clerk", "pw");
    const QString outcome = c.outcome;
    // "allowed" must not throw, "denied" must throw AccessDenied, and any other outcome must be
    // the exact message of a runtime_error.
    if (outcome == "allowed") {
        EXPECT_NO_THROW(rdm->requireChangeAllowed(c.change));
    } else if (outcome == "denied") {
        EXPECT_THROW(rdm->requireChangeAllowed(c.change), AccessDenied);
    } else {
        try {
            rdm->requireChangeAllowed(c.change);
            ADD_FAILURE() << "the change was allowed";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(QString(e.what()), outcome);
        }
    }
}

// The forged cases show that the old values a client sends are not trusted. User 2 is stored as
// type 3, so claiming type 0 for it still needs an administrator. User 1 is stored as type 0, so
// renaming it while claiming type 3 is still an administrator-only edit. The clerk is refused
// both.
INSTANTIATE_TEST_SUITE_P(
    Users, ChangeCheckTest,
    ::testing::Values(
        CheckCase{"ClerkAddsAClient", {"C_30"}, insert("dsp_clientes"), "allowed"},
        CheckCase{"ClerkWithoutTheInsertRightAddsNoClient", {"C_29", "C_31", "C_32"}, insert("dsp_clientes"), "denied"},
        CheckCase{"ClerkDeletesAClientWithoutTheRight", {"C_30", "C_31"}, softDelete("dsp_clientes"), "denied"},
        CheckCase{"ClerkWithOnlyTheStartRightSavesNoNewOrder", {"C_2"}, insert("dsp_Taskarions"), "denied"},
        CheckCase{"ClerkWithBothOrderRightsSavesANewOrder", {"C_2", "C_3"}, insert("dsp_Taskarions"), "allowed"},
        CheckCase{"ClerkRegistersAComputer", {"C_1", "C_2", "C_3"}, insert("dsp_pcs"), "denied"},
        CheckCase{"AdministratorRegistersAComputer", {"admin"}, insert("dsp_pcs"), "allowed"},
        CheckCase{"ClerkMakesHimselfAdministrator",
                  {"C_7"},
                  modify("dsp_users", {{"C_CodUsu", 2}, {"C_Tipousu", 3}}, {{"C_Tipousu", 0}}),
                  "denied"},
        CheckCase{"UserEditorSetsAType",
                  {"C_7"},
                  modify("dsp_users", {{"C_CodUsu", 2}, {"C_Tipousu", 3}}, {{"C_Tipousu", 4}}),
                  "allowed"},
        CheckCase{"ClerkForgesTheOriginalTypeOfHisOwnRow",
                  {"C_7"},
                  modify("dsp_users", {{"C_CodUsu", 2}, {"C_Tipousu", 0}}, {{"C_Tipousu", 0}}),
                  "denied"},
        CheckCase{"ClerkForgesAClerkOriginalForTheAdministrator",
                  {"C_7"},
                  modify("dsp_users", {{"C_CodUsu", 1}, {"C_Tipousu", 3}}, {{"C_Nome", "x"}}),
                  "denied"},
        CheckCase{"AdministratorChangesTheAdministratorType",
                  {"admin"},
                  modify("dsp_tipusu", {{"C_CodTipUsu", 0}}, {{"c_1", false}}),
                  "The Administrator type cannot be changed!"}),
    [](const auto& info) { return std::string(info.param.label); });

using UnsignedChangeTest = UserFixture;

// Nobody is signed in, so both changes get AccessDenied, even the edit of the Administrator type
// that would otherwise be refused with its own message; the sign-in check comes first.
TEST_F(UnsignedChangeTest, AnUnsignedConnectionMayChangeNothing)
{
    EXPECT_THROW(rdm->requireChangeAllowed(insert("dsp_mailboxes")), AccessDenied);
    EXPECT_THROW(rdm->requireChangeAllowed(modify("dsp_tipusu", {{"C_CodTipUsu", 0}}, {})), AccessDenied);
}

} // namespace
