#pragma once

#include "shared/interface/serverclass.h"

#include "platform/db/transaction.h"
#include "platform/remoting/interfacedescription.h"

namespace tk::server {

// The dispatch interface of a server class as the wire's method tables take it.
tk::remoting::InterfaceDescription describeInterface(const tk::iface::ServerClass& serverClass);

// How a call of the method runs: a writing method holds the write lock from the start, a reading one
// runs without it and may not write. An unknown name reads; the method table refuses it.
tk::db::Transaction::Mode transactionMode(const tk::iface::ServerClass& serverClass, const QString& method);

// The right flag every call of the method needs; empty for none or an unknown name.
QString requiredRight(const tk::iface::ServerClass& serverClass, const QString& method);

} // namespace tk::server
