/*
 * Tests the help command table case by case, and checks that the router makes one viewer call per
 * request with the right owner and file. It also checks that the global router is installed only
 * for the life of its scope, and which calls make the system viewer open a file. A recording
 * viewer stands in for the HTML help viewer.
 */
#include "client/help/helprouter.h"

#include "platform/shell/recordingshell.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tk::client;

namespace {

struct TranslationCase
{
    const char* label;
    quint16 command;
    qint32 data;
    HtmlHelpRequest expected;
};

void PrintTo(const TranslationCase& c, std::ostream* os) { *os << c.label; }

class HelpTranslation : public ::testing::TestWithParam<TranslationCase>
{
};

TEST_P(HelpTranslation, GivesTheViewerCommandAndData)
{
    EXPECT_EQ(translateHelpCommand(GetParam().command, GetParam().data), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, HelpTranslation,
                         ::testing::Values(TranslationCase{"ContextKeepsItsNumber", 1, 4711, {15, 4711}},
                                           TranslationCase{"ContextPopupOpensTheSameTopicWindow", 8, 4711, {15, 4711}},
                                           TranslationCase{"QuitClosesAllWithoutData", 2, 4711, {18, 0}},
                                           TranslationCase{"ContentsShowsTheTableWithoutData", 3, 4711, {1, 0}},
                                           TranslationCase{"FinderShowsATopicWithItsData", 11, 4711, {0, 4711}},
                                           TranslationCase{"KeyShowsTheIndexWithItsData", 257, 4711, {2, 4711}},
                                           TranslationCase{"UnknownCommandShowsATopicWithoutData", 5, 4711, {0, 0}},
                                           TranslationCase{"HighestCommandIsUnknown", 0xFFFF, -1, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.label); });

struct ViewerCall
{
    QWidget* owner;
    QString file;
    quint32 command;
    qint32 data;
};

class RecordingViewer : public HelpViewer
{
public:
    QList<ViewerCall> calls;
    void HtmlHelpA(QWidget* owner, const QString& helpFile, quint32 command, qint32 data) override
    {
        calls.append({owner, helpFile, command, data});
    }
};

TEST(HelpRouting, EveryRequestIsOneViewerCallOwnedByTheMainFormAndHandled)
{
    RecordingViewer viewer;
    QWidget mainForm;
    TconHTMLHelp router(viewer, QString(), [&] { return &mainForm; });
    // 99 is not a known command, so the third call becomes a topic request with data 0.
    for (const quint16 command : {quint16(1), quint16(2), quint16(99)}) {
        // Starts as true so the test can see RouteHelpCommand clear it.
        bool callHelp = true;
        EXPECT_TRUE(router.RouteHelpCommand(command, 12, callHelp));
        EXPECT_FALSE(callHelp) << "no second viewer";
    }
    ASSERT_EQ(viewer.calls.size(), 3);
    EXPECT_EQ(viewer.calls[0].command, HH_HELP_CONTEXT);
    EXPECT_EQ(viewer.calls[1].command, HH_CLOSE_ALL);
    EXPECT_EQ(viewer.calls[2].command, HH_DISPLAY_TOPIC);
    EXPECT_EQ(viewer.calls[2].data, 0);
    for (const ViewerCall& call : viewer.calls) {
        EXPECT_EQ(call.owner, &mainForm);
        EXPECT_EQ(call.file, QString()) << "the application's help file is never set";
    }
}

TEST(HelpRouting, InstalledForTheLifetimeOfItsScope)
{
    RecordingViewer viewer;
    // There is no main form callback, so the viewer is given a null owner.
    TconHTMLHelp router(viewer, QString(), {});
    // Nothing is installed before the scope, so the destructor's restore brings back null.
    EXPECT_EQ(HelpRouter(), nullptr);
    {
        ScopedHelpRouter scope(router);
        ASSERT_EQ(HelpRouter(), &router);
        bool callHelp = true;
        HelpRouter()->RouteHelpCommand(HELP_CONTENTS, 0, callHelp);
    }
    EXPECT_EQ(HelpRouter(), nullptr);
    ASSERT_EQ(viewer.calls.size(), 1);
    EXPECT_EQ(viewer.calls[0].owner, nullptr) << "no main form yet";
}

TEST(SystemHelpViewer, OpensANamedHelpFileAndNeverClosesOrOpensNothing)
{
    tk::shell::RecordingShell recording;
    tk::shell::ScopedShell scope(recording);
    QTemporaryDir temp;
    const QString file = temp.filePath("Tavelin.chm");
    // An empty file name opens nothing and closing opens nothing, so only the third call reaches
    // the shell.
    systemHelpViewer().HtmlHelpA(nullptr, QString(), HH_DISPLAY_TOC, 0);
    systemHelpViewer().HtmlHelpA(nullptr, file, HH_CLOSE_ALL, 0);
    systemHelpViewer().HtmlHelpA(nullptr, file, HH_HELP_CONTEXT, 3);
    // The file was never created; the viewer opens whatever name it is given.
    EXPECT_EQ(recording.openedUrls(), QList<QUrl>{QUrl::fromLocalFile(file)});
}

} // namespace
