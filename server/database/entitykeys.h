#pragma once

#include "platform/db/session.h"

namespace tk::server {

// Puts back the key-allocation rows of a `cfgs` table that lost them (as after a repair): the rows the
// delivered database holds, then every entity's next key raised above the highest key its table
// already holds, so that no key in use is handed out again.
void ReseedEntityKeys(tk::db::Session& session);

} // namespace tk::server
