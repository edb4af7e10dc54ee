#include "client/startup/programbody.h"

#include "client/connection/dtm_geral.h"
#include "client/testsupport/clientfixture.h"

#include "platform/remoting/socketconnection.h"

#include <QApplication>
#include <QWidget>

namespace {

class ProgramBody : public ClientFixture
{
protected:
    QList<int> waits;
    std::unique_ptr<tk::client::ClientProgram> start()
    {
        return tk::client::startClient([this](int ms) { waits << ms; });
    }

    static bool splashShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "Form_Splash" && w->isVisible())
                return true;
        return false;
    }
};

TEST_F(ProgramBody, StartsTheSocketServerAboveTheDataFolderThenConnects)
{
    auto program = start();
    ASSERT_TRUE(program);
    const QString above = tk::client::StripLastPathPart(data.path());
    ASSERT_EQ(recording.starts().size(), 1);
    EXPECT_EQ(recording.starts().front().program, above + "/TkSocket");
    EXPECT_EQ(recording.starts().front().workingFolder, above + "/");
    EXPECT_EQ(waits, QList<int>{5000});
    EXPECT_TRUE(program->Dtm_geral().sck_taskarion().isConnected());
    EXPECT_FALSE(splashShown()) << "the splash window is gone once the modules exist";
    EXPECT_EQ(QApplication::applicationDisplayName(), "Taskarion");
}

TEST_F(ProgramBody, AnUnreachableServerEndsTheStartAfterOneWarningPerConnection)
{
    setSocketPort(deadPort());
    EXPECT_FALSE(start());
    EXPECT_EQ(messages.boxesOf(tk::ui::MessageStyle::Themed).size(), 2);
    EXPECT_EQ(messages.boxes().size(), 2) << "no later step fails on the missing server: "
                                           << messages.texts().join(" | ").toStdString();
    EXPECT_FALSE(splashShown());
}

} // namespace
