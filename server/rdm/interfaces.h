#pragma once

#include "server/rdm/classids.h"

#include "platform/remoting/interfacedescription.h"

namespace tk::server {

// The dispatch interface of a server class as the wire's method tables take it.
tk::remoting::InterfaceDescription describeInterface(const ServerClass& serverClass);

} // namespace tk::server
