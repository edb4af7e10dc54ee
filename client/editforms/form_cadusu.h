#pragma once

#include "client/editforms/editformshost.h"

#include "platform/ui/forms/entity.h"

namespace tk::client {

// TForm_Cadusu: a user's name, user name, password and type. The password box starts empty and shows
// a password character for each typed one: left empty it keeps the stored password, filled it sends
// a new one, which the server stores hashed; after such a save the users are fetched again, so the
// typed password stays nowhere in the client. Ok refuses a user name another live user has (whatever
// the case of its letters) and a user without a type.
tk::ui::EditFormFactory userFormFactory(const EditFormsHost& host);

} // namespace tk::client
