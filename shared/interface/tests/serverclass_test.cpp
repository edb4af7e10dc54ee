/*
 * Walks the constexpr tables of both server classes and calls their find functions to hold the
 * rules that the server and the client both rely on. Each interface must have unique dispatch ids
 * and names, and lookups must ignore letter case by name, match ids exactly and stay inside one
 * class. The group flags must be numbered once each within the user type's range, and provider
 * rights must come only from those flags. Method names must also agree with whether a method
 * writes.
 */
#include "shared/interface/serverclass.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace tk::iface;

namespace {

// Names are compared lowercased because findMethod matches them without regard to case, so two
// names that differ only in case could not both be reached.
TEST(ServerInterface, EachInterfaceNamesEveryMethodAndDispatchIdOnce)
{
    for (const ServerClass* cls : kServerClasses) {
        std::set<int> ids;
        std::set<std::string> names;
        for (const MethodInfo& m : cls->methods) {
            EXPECT_TRUE(ids.insert(m.dispId).second) << m.dispId;
            std::string lower(m.name);
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_TRUE(names.insert(lower).second) << m.name;
        }
    }
}

TEST(ServerInterface, MethodsAreFoundByNameInAnyCaseAndByDispatchId)
{
    const MethodInfo* m = findMethod(kRdm_Taskarions, "filtrar_ordens_ENTRE_datas");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->dispId, 320);
    ASSERT_EQ(m->params().size(), 2u);
    EXPECT_EQ(m->params()[1].name, "Datfim");
    EXPECT_EQ(m->params()[1].kind, ValueKind::DateTime);
    EXPECT_EQ(findMethod(kRdm_Taskarions, 351)->name, "Possivel_Refundar");
    // The Taskarions table jumps from 331 to 338, so 332 has no method.
    EXPECT_EQ(findMethod(kRdm_Taskarions, 332), nullptr);
    EXPECT_EQ(findMethod(kRdm_Taskarions, "Selecionar_Cliente"), nullptr) << "a method of the other interface";
    EXPECT_EQ(findMethod(kRdm_Reports, 301)->name, "Selecionar_Cliente");
}

TEST(ServerInterface, AClassIsFoundByItsIdentifierInAnyCase)
{
    EXPECT_EQ(findServerClass("{df140505-10d5-4431-8217-acd2da23221b}"), &kRdm_Reports);
    EXPECT_EQ(findServerClass(kRdm_Taskarions.clsid), &kRdm_Taskarions);
    EXPECT_EQ(findServerClass("{DCFCE161-B13B-4E81-B593-DDA6F75C5568}"), nullptr) << "declared, never implemented";
}

} // namespace

namespace {

// Reads the number out of a flag named c_N or C_N and gives 0 for anything else. For "c_22" it
// passes the prefix check and folds "22" as 0*10+2=2, then 2*10+2=22, while "C_" alone is too
// short and "c_2x" stops at the x.
int rightNumber(std::string_view flag)
{
    if (flag.size() < 3 || (flag[0] != 'c' && flag[0] != 'C') || flag[1] != '_')
        return 0;
    int n = 0;
    for (char c : flag.substr(2)) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

TEST(ServerInterface, EveryRightOfTheGroupsIsOneOfTheFlagsAndNamedOnce)
{
    std::set<int> seen;
    for (const RightsGroup& g : kRightsGroups)
        for (std::string_view flag : {g.view, g.insert, g.edit, g.remove}) {
            const int n = rightNumber(flag);
            // A zero from rightNumber fails this range check, so a flag whose name has the wrong
            // shape is reported here.
            EXPECT_TRUE(n >= 1 && n <= kRightCount) << g.caption << ": " << flag;
            EXPECT_TRUE(seen.insert(n).second) << flag;
        }
    for (std::string_view flag : {kUpdateSupplyRight, kUndoUpdateSupplyRight})
        EXPECT_TRUE(seen.insert(rightNumber(flag)).second) << flag;
    // Fourteen groups of four flags give 56, and the two General flags bring the total to 58.
    EXPECT_EQ(seen.size(), 58u) << "c_59 and c_60 guard nothing";
}

TEST(ServerInterface, EveryProviderRightIsARightOfTheGroupsAndNoProviderIsNamedTwice)
{
    // The set keeps the flags exactly as written, so a provider right must match its group's
    // spelling letter for letter, case included.
    std::set<std::string> groupFlags;
    for (const RightsGroup& g : kRightsGroups)
        for (std::string_view flag : {g.view, g.insert, g.edit, g.remove})
            groupFlags.insert(std::string(flag));
    for (const ServerClass* cls : kServerClasses) {
        std::set<std::string> names;
        for (const ProviderInfo& p : cls->providers) {
            std::string lower(p.name);
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            // Provider names are lowercased for the same reason as method names: findProvider
            // ignores case.
            EXPECT_TRUE(names.insert(lower).second) << p.name;
            for (auto action :
                 {ProviderAction::View, ProviderAction::Insert, ProviderAction::Edit, ProviderAction::Delete})
                for (std::string_view flag : p.rights(action).list())
                    EXPECT_TRUE(groupFlags.count(std::string(flag))) << p.name << ": " << flag;
            // Only right holders may carry change rights. A provider built with provider() whose
            // rights are all empty, as dsp_mailboxes is, is skipped by this check.
            if (p.changesBy != ChangesBy::RightHolders) {
                EXPECT_TRUE(p.insert.empty() && p.edit.empty() && p.remove.empty()) << p.name;
            }
        }
    }
    // groupProvider("dsp_clientes", "Clients") takes its edit flag from the Clients group.
    EXPECT_EQ(findProvider(kRdm_Taskarions, "DSP_CLIENTES")->edit.list()[0], "C_31");
    EXPECT_EQ(findProvider(kRdm_Taskarions, "dts_clientes"), nullptr) << "a provider of the other class";
}

// The preparing methods only change what this connection fetches next; nothing that hands out a key
// or moves stock may be described as reading.
TEST(ServerInterface, MethodsThatHandOutKeysOrMoveStockAreDescribedAsWriting)
{
    for (const MethodInfo& m : kRdm_Taskarions.methods) {
        const std::string_view n = m.name;
        // Impimir_ is listed alongside Imprimir_ so that method 339, spelled that way in the
        // table, is held to the same rule; methods matching neither list go unchecked.
        const bool prepares = n.starts_with("Selecionar_") || n.starts_with("Filtrar_") || n.starts_with("Imprimir_")
            || n.starts_with("Impimir_");
        const bool handsOutOrMoves = n.starts_with("Nova_") || n.starts_with("Chave_") || n == "Aumentar_estoque"
            || n == "Diminuir_estoque" || n == "Refundar" || n == "Registrar_historico_part";
        if (prepares) {
            EXPECT_FALSE(m.writes()) << n;
        }
        if (handsOutOrMoves) {
            EXPECT_TRUE(m.writes()) << n;
        }
    }
    // No reports method carries Writes, its usuario_valido included.
    for (const MethodInfo& m : kRdm_Reports.methods)
        EXPECT_FALSE(m.writes()) << m.name;
}

} // namespace
