#pragma once

namespace tk::db {
class Session;
}

namespace tk::server {

// The start-up upgrades: bring an older database to the current layout and seed the rows the
// programs cannot work without. Each step runs in one transaction; a failing step throws and the
// steps after it do not run (the next start takes them up again).
void Upgrade_Database(tk::db::Session& session);

void Ensure_Tipusu_Key(tk::db::Session& session);
void Ensure_Admin_Type(tk::db::Session& session);
void Add_Right_Columns(tk::db::Session& session);
void Grant_Admin_Rights(tk::db::Session& session);
void Ensure_Pcs_Key(tk::db::Session& session);
void Ensure_Corporate_Key(tk::db::Session& session);
void Upgrade_Histclosework(tk::db::Session& session);
void Upgrade_Refund_Sequence(tk::db::Session& session);
// Passwords still stored in the clear become hashes.
void Hash_Plain_Passwords(tk::db::Session& session);

} // namespace tk::server
