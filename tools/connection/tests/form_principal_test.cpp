/*
 * Tests the address window against a temporary registry. It drives the window with simulated
 * typing and clicks, while a recorder collects every message box. The fixture points crash reports
 * at a temporary folder and switches to plain error boxes for each test, then restores crash
 * reporting afterwards. The static helpers write and read HostIp directly, so each test can set
 * the stored value before showing the window and check it afterwards. Members are built in
 * declaration order, so the temporary registry and the recorder exist before the form.
 */
#include "platform/registry/registry.h"
#include "platform/testsupport/tempregistry.h"
#include "platform/ui/crashreport.h"
#include "platform/ui/testing/formdriver.h"
#include "platform/ui/testing/messagerecorder.h"
#include "tools/connection/form_principal.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using tk::connection::TForm1;
using tk::registry::Registry;
using tk::registry::RootKey;
using tk::ui::MessageStyle;
using tk::ui::testing::clickButton;
using tk::ui::testing::MessageRecorder;
using tk::ui::testing::typeText;

namespace {

class ConnectionTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(reports.isValid());
        tk::ui::setCrashReportFolder(reports.path());
        tk::ui::setExceptionReporting(tk::ui::ExceptionReporting::PlainErrorBox);
    }
    void TearDown() override
    {
        tk::ui::setExceptionReporting(tk::ui::ExceptionReporting::CrashReport);
        tk::ui::setCrashReportFolder({});
    }

    static void store(const QString& text)
    {
        Registry reg(RootKey::LocalMachine);
        ASSERT_TRUE(reg.openKey(tk::registry::kTaskarionKey, true));
        reg.writeString(QStringLiteral("HostIp"), text);
    }
    // The stored value, or nothing when the key or the value is missing.
    static std::optional<QString> stored()
    {
        Registry reg(RootKey::LocalMachine);
        // The key's existence is checked before it is opened, so a missing key gives nullopt
        // rather than a read of nothing.
        if (!reg.keyExists(tk::registry::kTaskarionKey) || !reg.openKey(tk::registry::kTaskarionKey, false)
            || !reg.valueExists(QStringLiteral("HostIp")))
            return std::nullopt;
        return reg.readString(QStringLiteral("HostIp"));
    }
    // Selecting all and pressing Delete clears the box the way a user would, so the typed text
    // replaces the loaded value instead of being appended to it.
    void replaceAddress(const QString& text)
    {
        form.addressBox().selectAll();
        QTest::keyClick(&form.addressBox(), Qt::Key_Delete);
        typeText(form.addressBox(), text);
    }
    QStringList errorBoxes() const
    {
        QStringList texts;
        // Only boxes of the Plain style count; tests compare these texts with the exact messages
        // the registry code raises.
        for (const auto& box : recorder.boxesOf(MessageStyle::Plain))
            texts << box.text;
        return texts;
    }

    QTemporaryDir reports;
    tk::testing::TempRegistry registry;
    MessageRecorder recorder;
    TForm1 form;
};

TEST_F(ConnectionTool, FirstRunShowsAnEmptyBoxAndOkCreatesTheKey)
{
    // The temporary registry starts empty, so this is the first-run case with no key at all.
    EXPECT_FALSE(Registry().keyExists(tk::registry::kTaskarionKey));
    form.show();
    EXPECT_EQ(form.addressBox().text(), QString());

    typeText(form.addressBox(), "server01");
    clickButton(form, "&Ok");

    EXPECT_EQ(stored(), std::optional<QString>("server01"));
    EXPECT_FALSE(form.isVisible());
    // No box of any style means the write and the close both went through quietly.
    EXPECT_TRUE(recorder.boxes().isEmpty());
}

// What the user types is what the client later reads: nothing trimmed, nothing lost.
class StoredAsTyped : public ConnectionTool, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(StoredAsTyped, OkStoresTheTextExactly)
{
    store("old-server");
    form.show();
    EXPECT_EQ(form.addressBox().text(), "old-server");

    const QString typed = QString::fromUtf8(GetParam());
    replaceAddress(typed);
    clickButton(form, "&Ok");

    EXPECT_EQ(stored(), std::optional<QString>(typed));
    EXPECT_FALSE(form.isVisible());

    // A fresh window must show the value by reading it back, which proves the round trip through
    // the store and not only the stored bytes.
    TForm1 again;
    again.show();
    EXPECT_EQ(again.addressBox().text(), typed);
}

// The cases cover blanks at both ends, empty text, a single space, non-ASCII letters, and quotes
// with backslashes. Cases are named by index because these texts make poor test names.
INSTANTIATE_TEST_SUITE_P(Addresses, StoredAsTyped,
                         ::testing::Values("  192.168.0.10  ", "", " ", "servidor-ção.local",
                                           "name \"with\" quotes\\and\\backslashes"),
                         [](const auto& info) { return std::to_string(info.index); });

// Cancel and the title bar's close button both leave the stored address alone.
struct CloseWay
{
    const char* name;
    std::function<void(TForm1&)> close;
};

// Lets gtest name the case in failure output instead of printing the std::function bytes.
void PrintTo(const CloseWay& w, std::ostream* os) { *os << w.name; }

class ClosedWithoutOk : public ConnectionTool, public ::testing::WithParamInterface<CloseWay>
{
};

TEST_P(ClosedWithoutOk, StoresNothing)
{
    store("10.0.0.5");
    form.show();
    replaceAddress("typed but not wanted");

    GetParam().close(form);

    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(stored(), std::optional<QString>("10.0.0.5"));
    EXPECT_TRUE(recorder.boxes().isEmpty());
}

// Calling close() sends the same close event as the title bar's button.
INSTANTIATE_TEST_SUITE_P(Ways, ClosedWithoutOk,
                         ::testing::Values(CloseWay{"Cancel", [](TForm1& f) { clickButton(f, "&Cancel"); }},
                                           CloseWay{"TitleBar", [](TForm1& f) { f.close(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectionTool, RefusedWriteIsReportedAndTheWindowStaysOpen)
{
    store("10.0.0.5");
    const QString file = Registry().storeFile();
    // With the store file read-only, both the read on show and the write on Ok fail. The content
    // is kept so the test can show that the refused write left the file byte for byte unchanged.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray content = before.readAll();

    form.show();
    // A store this process may not write reads as empty, as a key without rights does.
    EXPECT_EQ(form.addressBox().text(), QString());
    typeText(form.addressBox(), "server02");
    clickButton(form, "&Ok");

    // Exactly one plain box carries WriteHostIp's message, and the window stays open with the
    // typed text kept.
    ASSERT_EQ(errorBoxes(), QStringList{"Failed to set data for 'HostIp'"});
    EXPECT_EQ(recorder.boxes().at(0).type, tk::ui::MessageType::Error);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.addressBox().text(), "server02");
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), content);

    clickButton(form, "&Cancel");
    EXPECT_FALSE(form.isVisible());
    // Cancel after the failure adds no second box.
    EXPECT_EQ(recorder.boxes().size(), 1);
}

TEST_F(ConnectionTool, ValueOfAnotherKindIsReportedAndTheBoxOpensEmpty)
{
    Registry reg(RootKey::LocalMachine);
    ASSERT_TRUE(reg.openKey(tk::registry::kTaskarionKey, true));
    // An integer under HostIp sets up the wrong-kind case that the guarded read on show must
    // report.
    reg.writeInteger(QStringLiteral("HostIp"), 1234);

    form.show();

    EXPECT_EQ(errorBoxes(), QStringList{"Invalid data type for 'HostIp'"});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.addressBox().text(), QString());

    // Ok replaces the broken value with the typed text.
    typeText(form.addressBox(), "server03");
    clickButton(form, "&Ok");
    EXPECT_EQ(stored(), std::optional<QString>("server03"));
}

} // namespace
