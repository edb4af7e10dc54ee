#pragma once

#include "platform/remoting/serverobject.h"

#include <memory>

namespace tk::server {

// Client calls and a restore, which replaces the data under them, take turns. Every call of a client's
// server object passes the gate shared, so calls of different connections still run side by side;
// a restore closes it: it waits for the calls under way to end and holds new ones back until the
// restored data is in place and upgraded. A closing restore goes before calls that arrive after it.
class ClientCallsHeld
{
public:
    ClientCallsHeld();
    ~ClientCallsHeld();
    ClientCallsHeld(const ClientCallsHeld&) = delete;
    ClientCallsHeld& operator=(const ClientCallsHeld&) = delete;
};

// The object of one connection, whose every call passes the gate.
std::unique_ptr<tk::remoting::ServerObject> behindCallGate(std::unique_ptr<tk::remoting::ServerObject> object);

} // namespace tk::server
