// The interface description against the running server: every method answers over the wire with the
// kinds described, every writing method really writes, and every provider's change needs exactly the
// rights described.
#include "orderrows.h"
#include "userfixture.h"

#include "server/rdm/changerights.h"
#include "server/rdm/interfaces.h"
#include "server/rdm/rdm_reports.h"
#include "server/testsupport/wireserver.h"

#include "platform/db/dberror.h"

#include <ostream>

using namespace tk::server;
using tk::iface::MethodInfo;
using tk::remoting::Variant;
using tk::values::ValueKind;

namespace {

struct MethodCase
{
    const tk::iface::ServerClass* cls;
    const MethodInfo* method;
};

void PrintTo(const MethodCase& c, std::ostream* os) { *os << c.cls->coClass << '.' << c.method->name; }

std::string caseName(const ::testing::TestParamInfo<MethodCase>& info)
{
    return std::string(info.param.cls->coClass) + '_' + std::string(info.param.method->name);
}

std::vector<MethodCase> methods(bool writingOnly)
{
    std::vector<MethodCase> cases;
    for (const tk::iface::ServerClass* cls : tk::iface::kServerClasses)
        for (const MethodInfo& m : cls->methods)
            if (!writingOnly || m.writes())
                cases.push_back({cls, &m});
    return cases;
}

// Arguments of the kinds the method declares, naming rows the fixtures hold.
QList<Variant> argumentsFor(const MethodInfo& m)
{
    QList<Variant> args;
    for (const tk::iface::MethodParam& p : m.params()) {
        switch (p.kind) {
        case ValueKind::Integer: args << Variant(qint32(p.name == "TipoUsu" ? 0 : 1)); break;
        case ValueKind::Float: args << Variant(1.0); break;
        case ValueKind::DateTime: args << Variant(at(2024, 5, 1)); break;
        case ValueKind::Boolean: args << Variant(true); break;
        case ValueKind::String:
            args << Variant(p.name == "Entidade"    ? QStringLiteral("USERS")
                                : p.name == "Campo" ? QStringLiteral("c_1")
                                                    : QStringLiteral("someone"));
            break;
        default: break;
        }
    }
    return args;
}

// Rows every writing method finds: an order with a close that took one part, and that part.
void insertWorkRows(tk::db::Session& s)
{
    tk::db::Transaction tx(s);
    insertOrder(s, {1, at(2024, 5, 1)});
    insertRow(
        s, "parts",
        {{"C_CodPart", 1}, {"C_Description", QStringLiteral("Valve")}, {"C_Quantidade", 5.0}, {"c_excluido", false}});
    insertRow(s, "histclosework",
              {{"C_CodOrder", 1},
               {"C_CodFecha", 1},
               {"C_CodPart", 1},
               {"C_Qtde", 1.0},
               {"C_refunded", false},
               {"C_SeqItemRefund", 1}});
    s.execute("insert into corporate (c_codemp, c_ativa) values (1, false)");
    tx.commit();
}

class InterfaceOverWire : public WireServerFixture, public ::testing::WithParamInterface<MethodCase>
{
};

TEST_P(InterfaceOverWire, AnswersWithTheDescribedKind)
{
    const MethodCase& c = GetParam();
    {
        auto session = ConnectDatabase();
        insertWorkRows(*session);
    }
    auto connection = connect(*c.cls);
    // The first administrator's run signs its connection in; that method must meet an empty user list.
    if (c.cls == &tk::iface::kRdm_Taskarions && c.method->name != "Administrador_cadastrado_ok")
        connection->call("Administrador_cadastrado_ok", {"Admin", "admin", "pw"});
    // A reports connection signs in on its own, as a user the main connection created.
    if (c.cls == &tk::iface::kRdm_Reports && c.method->name != "usuario_valido") {
        connect()->call("Administrador_cadastrado_ok", {"Admin", "admin", "pw"});
        ASSERT_EQ(connection->call("usuario_valido", {"admin", "pw"}), Variant(true));
    }
    const QString name = QString::fromLatin1(c.method->name.data(), qsizetype(c.method->name.size()));
    Variant result;
    ASSERT_NO_THROW(result = connection->call(name, argumentsFor(*c.method)));
    if (const auto kind = c.method->result)
        EXPECT_EQ(result.kind(), *kind);
    else
        EXPECT_TRUE(result.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, InterfaceOverWire, ::testing::ValuesIn(methods(false)), caseName);

class WritingMethodReadOnly : public UserFixture, public ::testing::WithParamInterface<MethodCase>
{
protected:
    void SetUp() override
    {
        UserFixture::SetUp();
        addType(0, {}, false, true);
        insertWorkRows(rdm->session());
        // The type a call runs with is read from the stored user at every call. A type holding every
        // right that is not the administrators' leaves the first administrator still to be made.
        addType(5, {}, false, true);
        addUser(0, "keeper", "pw", 5);
        RdmTestAccess::signIn(*rdm, 0, 5);
    }
};

// A writing method described as reading would run read-only: every such call must fail, and the same
// call as described must go through.
TEST_P(WritingMethodReadOnly, FailsWhenRunAsReading)
{
    const QString name = QString::fromLatin1(GetParam().method->name.data(), qsizetype(GetParam().method->name.size()));
    const QList<Variant> args = argumentsFor(*GetParam().method);
    try {
        rdm->runMethod([&] { return TRdm_Taskarions::methodTable().invoke(*rdm, name, args); },
                       tk::db::Transaction::Mode::ReadOnly);
        ADD_FAILURE() << "ran read-only";
    } catch (const tk::db::DbError& e) {
        EXPECT_TRUE(e.message().contains("readonly")) << e.message().toStdString();
    }
    EXPECT_NO_THROW(rdm->invoke(name, args));
}

INSTANTIATE_TEST_SUITE_P(EveryWritingMethod, WritingMethodReadOnly, ::testing::ValuesIn(methods(true)), caseName);

TEST(InterfaceDescription, EveryServedProviderIsDescribedAndEveryDescribedOneServed)
{
    TempDataFolder data;
    TRdm_Taskarions taskarions(ConnectDatabase());
    TRdm_Reports reports(ConnectDatabase());
    const std::pair<const tk::iface::ServerClass*, tk::dataset::ProviderSet*> classes[] = {
        {&tk::iface::kRdm_Taskarions, &taskarions.providers()}, {&tk::iface::kRdm_Reports, &reports.providers()}};
    for (const auto& [cls, served] : classes) {
        for (const tk::iface::ProviderInfo& p : cls->providers)
            EXPECT_NE(served->find(QString::fromLatin1(p.name.data(), qsizetype(p.name.size()))), nullptr) << p.name;
        for (const QString& name : served->names())
            EXPECT_NE(tk::iface::findProvider(*cls, name.toStdString()), nullptr) << name.toStdString();
    }
}

// One action on one provider, and a user type holding every right it needs, or all but one of them.
struct RightsCase
{
    const tk::iface::ProviderInfo* provider;
    tk::iface::ProviderAction action;
};

const char* actionName(tk::iface::ProviderAction a)
{
    switch (a) {
    case tk::iface::ProviderAction::View: return "View";
    case tk::iface::ProviderAction::Insert: return "Insert";
    case tk::iface::ProviderAction::Edit: return "Edit";
    case tk::iface::ProviderAction::Delete: break;
    }
    return "Delete";
}

void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.provider->name << ' ' << actionName(c.action); }

std::vector<RightsCase> changingActions()
{
    std::vector<RightsCase> cases;
    using enum tk::iface::ProviderAction;
    for (const tk::iface::ProviderInfo& p : tk::iface::kRdm_Taskarions.providers)
        if (p.changesBy == tk::iface::ChangesBy::RightHolders)
            for (auto action : {Insert, Edit, Delete})
                cases.push_back({&p, action});
    return cases;
}

RowChange changeFor(const RightsCase& c)
{
    RowChange change;
    change.provider = QString::fromLatin1(c.provider->name.data(), qsizetype(c.provider->name.size()));
    switch (c.action) {
    case tk::iface::ProviderAction::Insert: change.kind = ChangeKind::Insert; break;
    case tk::iface::ProviderAction::Delete: change.kind = ChangeKind::Delete; break;
    default: change.kind = ChangeKind::Modify; break;
    }
    // A type code other than the administrators', so no protection of theirs applies.
    change.oldValues = {{"c_codtipusu", 5}};
    change.newValues = {{"c_codtipusu", 5}};
    return change;
}

class ProviderRights : public UserFixture, public ::testing::WithParamInterface<RightsCase>
{
};

TEST_P(ProviderRights, AChangeNeedsEveryDescribedRightAndNoOther)
{
    QStringList rights;
    for (std::string_view r : GetParam().provider->rights(GetParam().action).list())
        rights << QString::fromLatin1(r.data(), qsizetype(r.size()));
    // A new connection for each type, as rights read once are kept for the rest of a call.
    auto allowedWith = [&](const QStringList& held) {
        exec(*rdm, "delete from tipusu where c_codtipusu=3");
        addType(3, held);
        auto connection = newConnection();
        RdmTestAccess::signIn(*connection, 1, 3);
        try {
            connection->runMethod([&] { connection->requireChangeAllowed(changeFor(GetParam())); });
            return true;
        } catch (const AccessDenied&) {
            return false;
        }
    };
    EXPECT_TRUE(allowedWith(rights));
    for (qsizetype missing = 0; missing < rights.size(); ++missing) {
        QStringList fewer = rights;
        fewer.removeAt(missing);
        EXPECT_FALSE(allowedWith(fewer)) << "without " << rights[missing].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProviderAction, ProviderRights, ::testing::ValuesIn(changingActions()),
                         [](const ::testing::TestParamInfo<RightsCase>& info) {
                             return std::string(info.param.provider->name) + '_' + actionName(info.param.action);
                         });

} // namespace
