#pragma once

#include "platform/db/session.h"

#include <QString>
#include <QVariant>

namespace tk::server {

// Passwords are kept only as Argon2id hashes of the password with a-z upper-cased, so that signing in
// stays blind to the case of those letters while nothing readable is stored.

// The hash string to store for a password as typed.
QString hashPassword(const QString& password);
// Whether a password as typed matches a stored hash; false for anything stored that is not a hash.
bool verifyPassword(const QString& stored, const QString& password);
// Whether a stored value is a hash this server wrote (and not a password kept in the clear).
bool isPasswordHash(const QString& stored);

// Hashes every password of table users still stored in the clear; a stored null stays null. Runs in
// one transaction (a savepoint inside the caller's) and returns how many it hashed.
int hashPlainPasswords(tk::db::Session& session);

// The users provider's password column. Outgoing rows carry it empty, so no password or hash leaves
// the server. An incoming change that leaves it empty (or out) keeps what is stored (nothing, for a
// new row); a filled one stores the hash of the new password.
QVariant outgoingPassword();
QVariant passwordToStore(const QVariant& incoming, const QVariant& stored);

} // namespace tk::server
