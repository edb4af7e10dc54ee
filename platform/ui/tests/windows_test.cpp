/*
 * Tests the start windows, the tray minimiser and the application style against the running
 * QApplication. The splash and processing windows are shown with showNow and must appear without
 * becoming modal. Each must be centred, within two pixels, on the screen or its owner.
 * TrayMinimizer is checked on a desktop without a notification area and when restoring from the
 * hidden state. The style test applies applyApplicationStyle and measures contrast of palette role
 * pairs and the font size. It then restores the previous palette and font so later tests see the
 * application unchanged.
 */
#include "platform/ui/processingwindow.h"
#include "platform/ui/splashwindow.h"
#include "platform/ui/style.h"
#include "platform/ui/traywindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace tk::ui;

namespace {

TEST(StartWindows, SplashComesUpCentredWithoutBlockingAndShowsItsLines)
{
    SplashWindow splash(QPixmap(), "Taskarion - Velmora", "All rights reserved");
    splash.showNow();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(splash.size(), QSize(450, 293));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A tolerance of two pixels allows for integer halving of odd sizes when centring.
    EXPECT_LE((splash.geometry().center() - screen.center()).manhattanLength(), 2);
    const auto labels = splash.findChildren<QLabel*>();
    QStringList texts;
    for (const QLabel* label : labels) {
        texts << label->text();
        // Each label must lie wholly inside the splash, so no line is cut off by the window edge.
        EXPECT_TRUE(splash.rect().contains(label->geometry())) << label->text().toStdString();
    }
    EXPECT_TRUE(texts.contains("Taskarion - Velmora"));
    EXPECT_TRUE(texts.contains("All rights reserved"));
}

TEST(StartWindows, ProcessingWindowStaysOnTopOverItsWindowWithoutBlocking)
{
    QWidget main;
    main.setGeometry(100, 100, 800, 600);
    main.show();
    ProcessingWindow processing(&main);
    processing.showNow();
    EXPECT_TRUE(processing.isVisible());
    EXPECT_TRUE(processing.isWindow());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(processing.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(processing.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(processing.windowTitle(), "Processing");
    EXPECT_EQ(processing.text(), "Wait...Processing");
    // Frame geometry includes window decorations, so centring is judged on the whole window, not
    // just its client area.
    EXPECT_LE((processing.frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 2);
}

TEST(TrayWindow, WithoutANotificationAreaTheWindowStaysReachableMinimised)
{
    // Where a tray exists, minimising would hide the window, so this case only runs without one.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this desktop has a notification area";
    QMainWindow window;
    window.setWindowTitle("Taskarion Server");
    window.show();
    TrayMinimizer tray(&window);

    tray.minimizeToTray();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
    EXPECT_FALSE(tray.isInTray());

    tray.restore();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

TEST(TrayWindow, RestoreBringsBackAWindowHiddenBehindTheIcon)
{
    QMainWindow window;
    window.setWindowTitle("Taskarion Server");
    TrayMinimizer tray(&window);
    // Hidden but not minimised, so restore must show the window even though no minimised state
    // needs clearing.
    window.hide(); // as it is while it sits in the notification area
    int restored = 0;
    QObject::connect(&tray, &TrayMinimizer::restored, [&] { ++restored; });

    tray.restore();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    // restore hides the icon before bringing the window back.
    EXPECT_FALSE(tray.trayIcon()->isVisible());
    EXPECT_EQ(restored, 1);
}

// Relative luminance contrast of two colours (1 to 21).
double contrast(const QColor& a, const QColor& b)
{
    // Each channel is converted from its gamma-encoded value to linear light, then the channels
    // are weighted by green, red and blue in falling order. White gives 1 and black gives 0.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    // The lighter value is divided by the darker one, so argument order does not matter. Black on
    // white gives 1.05 / 0.05 = 21, the top of the range.
    return la > lb ? la / lb : lb / la;
}

TEST(ApplicationStyle, EveryTextIsReadable)
{
    // Style and palette calls below need the QApplication, not just the core instance.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Saved so the state can be put back at the end. EXPECT failures do not stop the test before
    // then.
    const QPalette before = app->palette();
    const QFont fontBefore = app->font();
    applyApplicationStyle(*app);
    const QPalette p = app->palette();

    EXPECT_EQ(app->style()->name().toLower(), "fusion");
    struct Pair
    {
        QPalette::ColorGroup group;
        QPalette::ColorRole fg, bg;
        double least;
    };
    // Each row pairs a foreground role with its background role in one colour group and gives the
    // least ratio allowed; disabled text has a lower bar.
    const Pair pairs[] = {
        {QPalette::Active, QPalette::WindowText, QPalette::Window, 7.0},
        {QPalette::Active, QPalette::Text, QPalette::Base, 7.0},
        {QPalette::Active, QPalette::Text, QPalette::AlternateBase, 7.0},
        {QPalette::Active, QPalette::ButtonText, QPalette::Button, 7.0},
        {QPalette::Active, QPalette::HighlightedText, QPalette::Highlight, 4.5},
        {QPalette::Active, QPalette::ToolTipText, QPalette::ToolTipBase, 7.0},
        {QPalette::Disabled, QPalette::Text, QPalette::Base, 3.0},
        {QPalette::Disabled, QPalette::WindowText, QPalette::Window, 3.0},
    };
    for (const Pair& pair : pairs)
        EXPECT_GE(contrast(p.color(pair.group, pair.fg), p.color(pair.group, pair.bg)), pair.least)
            << "roles " << pair.fg << " on " << pair.bg;
    // 12 pixels at 96 dpi.
    EXPECT_GE(app->font().pointSizeF() * 96.0 / 72.0, 12.0);

    // Later tests in the same process share this application object.
    app->setPalette(before);
    app->setFont(fontBefore);
}

} // namespace
