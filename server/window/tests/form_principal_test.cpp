// The server window: its About box and the question when it is closed with clients connected.
#include "windowfixture.h"

#include "shared/form_sobre.h"

#include <QMenuBar>
#include <QSignalSpy>

using namespace tk::server;
using tk::ui::MessageResult;

namespace {

using ServerWindow = ServerWindowTest;

// The About box is caught by the handler and its labels are read before Ok closes it. The expected
// version is the TK_EXPECTED_VERSION macro pasted into the literal at compile time.
TEST_F(ServerWindow, AboutShowsTheServersNameAndVersion)
{
    QString product, version;
    tk::ui::ScopedModalHandler handler([&](QDialog& dialog) {
        auto& about = dynamic_cast<tk::shared::TForm_Sobre&>(dialog);
        product = about.productLabel();
        version = about.versionLabel();
        tk::ui::testing::clickButton(dialog, "&Ok");
    });
    window->ShowAbout();
    EXPECT_EQ(product, "Taskarion Server");
    EXPECT_EQ(version, QStringLiteral("Version: " TK_EXPECTED_VERSION));
}

// Each entry is collected as "Menu > Entry", with a separator as "-", so entries are found by menu
// and text regardless of position.
TEST_F(ServerWindow, HelpMenuOffersTheRegisteredComputersAndTheAboutBox)
{
    QStringList entries;
    for (QAction* menu : window->menuBar()->actions())
        for (QAction* entry : menu->menu()->actions())
            entries << menu->text() + " > " + (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    EXPECT_TRUE(entries.contains("Help > Registered Computers"));
    EXPECT_TRUE(entries.contains("Help > &About"));
    EXPECT_EQ(window->windowTitle(), "Taskarion Server");
    EXPECT_EQ(window->centralWidget()->size(), QSize(276, 160));
}

// clients is what the window's live-client callback reports; answer is queued for the question;
// asked and closed are the expected outcomes.
struct CloseCase
{
    const char* name;
    int clients;
    MessageResult answer;
    bool asked;
    bool closed;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ClosingTheWindow : public ServerWindowTest, public ::testing::WithParamInterface<CloseCase>
{
};

// With no clients the window closes without asking and the queued answer goes unused. With
// clients, a Yes-No warning is asked: Yes emits serverClosed once and hides the window, No keeps
// it visible and emits nothing.
TEST_P(ClosingTheWindow, AsksOnlyWhileClientsAreConnected)
{
    window->setLiveClients([] { return GetParam().clients; });
    window->show();
    QSignalSpy closed(window.get(), &TForm_principal::serverClosed);
    boxes.queueAnswer(GetParam().answer);

    window->close();

    EXPECT_EQ(boxes.boxes().size(), GetParam().asked ? 1 : 0);
    if (GetParam().asked) {
        EXPECT_EQ(boxes.boxes()[0].buttons, tk::ui::MessageButtons::YesNo);
        EXPECT_EQ(boxes.boxes()[0].type, tk::ui::MessageType::Warning);
    }
    EXPECT_EQ(closed.size(), GetParam().closed ? 1 : 0);
    EXPECT_EQ(window->isVisible(), !GetParam().closed);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosingTheWindow,
                         ::testing::Values(CloseCase{"NoClients", 0, MessageResult::No, false, true},
                                           CloseCase{"ClientsAndYes", 2, MessageResult::Yes, true, true},
                                           CloseCase{"ClientsAndNo", 1, MessageResult::No, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
