/*
 * Checks how a server class's registry keys are written and removed, in a temporary registry.
 * applyRegistrationSwitches reads the command-line switches, writes or removes the counter class's
 * keys, and reports whether the program should end at once and whether it was started by
 * activation. classesValue reads one value under the classes root and returns a marker text for a
 * missing key or value, so a failed comparison shows which was absent. Other tests cover the
 * class's own registration step, removal of keys that are not there, and a refused write with and
 * without /regserver.
 */
#include "platform/registry/registry.h"
#include "platform/remoting/classregistration.h"
#include "platform/remoting/tests/counterobject.h"
#include "platform/testsupport/tempregistry.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tk::remoting;
using tk::registry::Registry;
using tk::registry::RegistryError;
using tk::registry::RootKey;
using tk::remoting::testing::CounterObject;

namespace {

// Path that registration writes as the LocalServer32 value.
const QString kProgram = QStringLiteral("/opt/taskarion/TaskarionServer");

// Returns the marker texts in place of throwing, so each expectation can compare plain strings.
QString classesValue(const QString& key, const QString& name = QString())
{
    Registry reg(RootKey::ClassesRoot);
    if (!reg.openKey(key, false))
        return QStringLiteral("<no key>");
    if (!reg.valueExists(name))
        return QStringLiteral("<no value>");
    return reg.readString(name);
}

QString counterKey() { return classKey(CounterObject::serverClass().clsid); }

class Registration : public ::testing::Test
{
protected:
    // Registry the tests write into; one test makes its folder read-only to make writes fail.
    tk::testing::TempRegistry registry;
    QList<ServerClass> classes{CounterObject::serverClass()};

    // Checks the class key and its default value, the ProgID and LocalServer32 subkeys, the
    // reverse link from the prog id back to the identifier, and the Sockets and Web values.
    void expectRegistered()
    {
        const QString key = counterKey();
        EXPECT_EQ(key, "CLSID\\{6F1D2C3B-8E4A-4F5B-9C7D-0A1B2C3D4E5F}");
        EXPECT_EQ(classesValue(key), "Counter Object");
        EXPECT_EQ(classesValue(key + "\\ProgID"), "TaskarionTest.Counter");
        EXPECT_EQ(classesValue(key + "\\LocalServer32"), kProgram);
        EXPECT_EQ(classesValue("TaskarionTest.Counter\\Clsid"), "{6F1D2C3B-8E4A-4F5B-9C7D-0A1B2C3D4E5F}");
        EXPECT_EQ(classesValue(key, "Sockets"), "1");
        EXPECT_EQ(classesValue(key, "Web"), "1");
    }
    void expectUnregistered()
    {
        EXPECT_EQ(classesValue(counterKey()), "<no key>");
        EXPECT_EQ(classesValue("TaskarionTest.Counter"), "<no key>");
    }
};

struct SwitchCase
{
    const char* label;
    QStringList arguments;
    bool endNow;
    bool byActivation;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.label; }

class RegistrationSwitches : public Registration, public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P(RegistrationSwitches, WriteTheClassKeysAndTellWhetherToGoOn)
{
    const SwitchCase& c = GetParam();
    // Whatever the switches say, the keys are written in every case, which expectRegistered
    // confirms.
    const StartSwitches s = applyRegistrationSwitches(c.arguments, classes, kProgram);
    EXPECT_EQ(s.endNow, c.endNow);
    EXPECT_EQ(s.byActivation, c.byActivation);
    expectRegistered();
}

// Switches match in any case and with a slash or a dash; regserver ends the program, automation
// and embedding mark a start by activation, and no switch or an unknown one, including automation
// without a prefix, does neither.
INSTANTIATE_TEST_SUITE_P(Table, RegistrationSwitches,
                         ::testing::Values(SwitchCase{"RegServer", {"/regserver"}, true, false},
                                           SwitchCase{"RegServerWithDashInCapitals", {"-REGSERVER"}, true, false},
                                           SwitchCase{"Automation", {"/Automation"}, false, true},
                                           SwitchCase{"Embedding", {"-embedding"}, false, true},
                                           SwitchCase{"PlainStart", {}, false, false},
                                           SwitchCase{"OtherArgument", {"/verbose", "automation"}, false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Registration, UnregServerRemovesEverythingAndEnds)
{
    // Registers first so that the unregister has something to remove.
    applyRegistrationSwitches({"/regserver"}, classes, kProgram);
    const StartSwitches s = applyRegistrationSwitches({"-UnRegServer"}, classes, kProgram);
    EXPECT_TRUE(s.endNow);
    expectUnregistered();
}

TEST_F(Registration, ClassStepRunsAfterTheKeysWhenRegisteringAndBeforeTheirRemoval)
{
    QStringList seen;
    ServerClass c = CounterObject::serverClass();
    // The hook records the class key's value at each call, which shows whether the keys exist at
    // that moment.
    c.updateRegistration = [&](bool registering, const ServerClass& self) {
        seen << QStringLiteral("%1 with key %2")
                    .arg(registering ? "register" : "unregister", classesValue(classKey(self.clsid)));
    };
    registerClass(c, kProgram);
    unregisterClass(c);
    // Both calls saw the key in place: the step runs after the keys are written and before they
    // are removed.
    EXPECT_EQ(seen, (QStringList{"register with key Counter Object", "unregister with key Counter Object"}));
}

TEST_F(Registration, UnregisteringTransportsPassesOverAMissingKey)
{
    // A newly made random identifier has no keys at all.
    EXPECT_NO_THROW(unregisterTransports(QUuid::createUuid()));
    EXPECT_NO_THROW(unregisterClass(CounterObject::serverClass()));
}

TEST_F(Registration, PlainStartIgnoresARefusedWriteButRegServerReportsIt)
{
    // Leaves the folder readable and searchable but not writable, so every registry write fails.
    QFile::setPermissions(registry.folder(), QFile::ReadOwner | QFile::ExeOwner);
    // A start by activation goes on even though it could not write its keys.
    EXPECT_NO_THROW(applyRegistrationSwitches({"/automation"}, classes, kProgram));
    try {
        applyRegistrationSwitches({"/regserver"}, classes, kProgram);
        FAIL() << "a refused registration must be reported";
    } catch (const RegistryError& e) {
        // The error names the key it failed to create.
        EXPECT_EQ(e.message(), "Failed to create key " + counterKey());
    }
    // Write permission is given back so the temporary registry can be removed afterwards.
    QFile::setPermissions(registry.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
