#pragma once

#include "platform/ui/splashwindow.h"

#include <memory>

namespace tk::client {

// The client's splash window: the product picture with the product, maker and web address on one
// line and the rights notice under it. Shown, not modal, while the program starts.
std::unique_ptr<tk::ui::SplashWindow> makeForm_Splash();

} // namespace tk::client
