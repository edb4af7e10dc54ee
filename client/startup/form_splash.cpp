/*
 * Builds the client's splash window from the brand picture, sized with room for its text band,
 * plus a product line and a rights line.
 */
#include "client/startup/form_splash.h"

#include "platform/ui/brandpicture.h"

namespace tk::client {

std::unique_ptr<tk::ui::SplashWindow> makeForm_Splash()
{
    auto splash = std::make_unique<tk::ui::SplashWindow>(
        tk::ui::brandPicture(tk::ui::SplashWindow::clientSize(), QStringLiteral("Taskarion"),
                             tk::ui::SplashWindow::textBandHeight()),
        QStringLiteral("Taskarion - Velmora - www.velmora.example"),
        QStringLiteral("Copyright (c) 2004-2025 Velmora. All rights reserved."));
    // Tests find the window among the top-level widgets by this name.
    splash->setObjectName(QStringLiteral("Form_Splash"));
    return splash;
}

} // namespace tk::client
