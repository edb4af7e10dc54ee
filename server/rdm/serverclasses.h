#pragma once

#include "platform/remoting/serverclass.h"

#include <QList>

namespace tk::server {

// The two classes the server offers to client connections, each creating one object per connection
// on that connection's thread with a database session of its own, and registering itself for the
// socket server (Sockets = "1") and the web transport (Web = "1"). Every call passes the call gate
// (callgate.h), so that a restore can hold the clients back.
QList<tk::remoting::ServerClass> serverClasses();

} // namespace tk::server
