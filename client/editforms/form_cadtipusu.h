#pragma once

#include "platform/ui/forms/entity.h"

namespace tk::client {

// TForm_cadtipusu: a user type's name and its 58 right check boxes, four to a group ("Can View",
// "Can Insert", "Can Edit", "Can delete") on two tabs, laid out from one table. c_59 and c_60 have no
// box and keep their values. Ok refuses any change of the Administrator type (code 0).
tk::ui::EditFormFactory userTypeFormFactory();

} // namespace tk::client
