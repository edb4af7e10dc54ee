#pragma once

#include "platform/remoting/serverclass.h"

#include <QList>
#include <memory>

namespace tk::server {

class SignInThrottle;

// The two classes the server offers to client connections, each creating one object per connection
// on that connection's thread with a database session of its own, and registering itself for the
// socket server (Sockets = "1") and the web transport (Web = "1"). Every call passes the call gate
// (callgate.h), so that a restore can hold the clients back. The connections share one sign-in
// throttle: the one given, or a new one.
QList<tk::remoting::ServerClass> serverClasses(std::shared_ptr<SignInThrottle> throttle = {});

} // namespace tk::server
