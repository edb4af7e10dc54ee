// The main window's frame and pictures: the notification area, and the pictures of the toolbar and
// of the list's column headers.
#include "client/testsupport/mainwindowfixture.h"

#include "platform/ui/grid/datagrid.h"
#include "platform/ui/traywindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolBar>

namespace {

// Every test here starts with the window built at the default width of 800; it is not shown until
// the test calls showWindow.
class MainWindowLook : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        createWindow();
    }
};

// A desktop with a notification area, as the users' have.
class WithNotificationArea : public MainWindowLook
{
protected:
    void SetUp() override
    {
        MainWindowLook::SetUp();
        // The probe answers yes to every question about a notification area, whatever the machine
        // running the test has.
        tk::ui::setNotificationAreaProbe([] { return true; });
    }
    void TearDown() override
    {
        // An empty probe is set again before the base teardown, so the forced answer does not
        // carry over into the fixtures that follow.
        tk::ui::setNotificationAreaProbe({});
        MainWindowLook::TearDown();
    }
};

TEST_F(WithNotificationArea, TheTrayButtonHidesTheWindowAndShowingItAgainPreparesItAgain)
{
    showWindow();
    auto* clients = window->findChild<QAction*>("mnuClients");
    // The menu is visible before hiding, so its hiding later shows a change of rights, not a start
    // without them.
    ASSERT_TRUE(clients->isVisible());
    auto* button = window->findChild<QAbstractButton*>("btnMinimizeToTray");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    auto* icon = window->findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());

    // Meanwhile the administrators lose the client list's view right; the window shown again asks.
    exec("update tipusu set c_29=false where c_codtipusu=0");
    emit icon->activated(QSystemTrayIcon::Trigger); // the user clicks the icon
    // Lets whatever work the activation queued run before the checks.
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(icon->isVisible());
    EXPECT_FALSE(clients->isVisible()) << "the menus were prepared again for the rights as they now stand";
}

TEST_F(MainWindowLook, EveryToolbarButtonAndEveryColumnHeaderButTheStatusCarriesAPicture)
{
    showWindow();
    // Collects the text of each visible toolbar button without a picture; expecting an empty list
    // makes a failure name them.
    QStringList bare;
    for (QAbstractButton* b : window->findChild<QToolBar*>("TeToolBar1")->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->icon().isNull())
            bare << b->text();
    const tk::ui::DataGrid& grid = window->cxGrid1();
    QStringList pictured;
    // Hidden columns are skipped, and a caption is collected only when its header's decoration is
    // a non-null icon; the status column is missing from the expected list for that reason.
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
        if (grid.isColumnHidden(c))
            continue;
        const QVariant picture = grid.model()->headerData(c, Qt::Horizontal, Qt::DecorationRole);
        if (!picture.isNull() && !picture.value<QIcon>().isNull())
            pictured << grid.model()->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(bare, QStringList{});
    EXPECT_EQ(pictured,
              (QStringList{"Taskarion", "Entry Date", "Description", "Category", "Client", "Scheduled",
                           "Start Date and Time Schedule", "End Date Time schedule", "Priority"}));
}

} // namespace
