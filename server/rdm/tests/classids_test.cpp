/*
 * Checks the static interface tables. Within each class in kServerClasses, no dispatch id or
 * lowercased method name may repeat. findMethod resolves a name in any case, or a dispatch id,
 * only within the class it is given. findServerClass matches a class identifier string in any
 * case.
 */
#include "server/rdm/classids.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace tk::server;

namespace {

TEST(ClassIds, EachInterfaceNamesEveryMethodAndDispatchIdOnce)
{
    for (const ServerClass* cls : kServerClasses) {
        std::set<int> ids;
        std::set<std::string> names;
        for (const MethodInfo& m : cls->methods) {
            EXPECT_TRUE(ids.insert(m.dispId).second) << m.dispId;
            std::string lower(m.name);
            // Each char goes through unsigned char because std::tolower on a negative char value
            // is undefined; names that differ only in ASCII case therefore collide in the set.
            for (char& c : lower)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_TRUE(names.insert(lower).second) << m.name;
        }
    }
}

TEST(ClassIds, MethodsAreFoundByNameInAnyCaseAndByDispatchId)
{
    const MethodInfo* m = findMethod(kRdm_Taskarions, "filtrar_ordens_ENTRE_datas");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->dispId, 320);
    ASSERT_EQ(m->params().size(), 2u);
    EXPECT_EQ(m->params()[1].name, "Datfim");
    EXPECT_EQ(m->params()[1].kind, ValueKind::Date);
    EXPECT_EQ(findMethod(kRdm_Taskarions, 351)->name, "Possivel_Refundar");
    // Dispatch ids need not be contiguous: an id with no method yields null, not a neighbouring
    // method.
    EXPECT_EQ(findMethod(kRdm_Taskarions, 332), nullptr);
    EXPECT_EQ(findMethod(kRdm_Taskarions, "Selecionar_Cliente"), nullptr) << "a method of the other interface";
    EXPECT_EQ(findMethod(kRdm_Reports, 301)->name, "Selecionar_Cliente");
}

TEST(ClassIds, AClassIsFoundByItsIdentifierInAnyCase)
{
    EXPECT_EQ(findServerClass("{df140505-10d5-4431-8217-acd2da23221b}"), &kRdm_Reports);
    EXPECT_EQ(findServerClass(kRdm_Taskarions.clsid), &kRdm_Taskarions);
    EXPECT_EQ(findServerClass("{DCFCE161-B13B-4E81-B593-DDA6F75C5568}"), nullptr) << "declared, never implemented";
}

} // namespace
