#pragma once

#include "platform/remoting/serverobject.h"

#include <QList>
#include <QUuid>
#include <functional>
#include <memory>

namespace tk::remoting {

// Creates one server object for one connection. It runs on that connection's own thread, so whatever it
// opens there (a database session) belongs to that thread. An exception fails the open: its message
// goes back to the peer in the error frame.
using ObjectFactory = std::function<std::unique_ptr<ServerObject>()>;

struct ServerClass
{
    QUuid clsid;
    QString progId;
    ObjectFactory factory;
    // For the class keys of the registry (see classregistration.h).
    QString description; // "Rdm_Taskarions Object"
    // The class's own registration step: runs after the class keys are written when registering and
    // before they are removed when unregistering (registerTransports / unregisterTransports for a class
    // that TkSocket may create).
    std::function<void(bool registering, const ServerClass& serverClass)> updateRegistration;
};

// The class an open asks for: by class identifier (any letter case, braces optional), or by program
// identifier (any letter case) when no class identifier is given. Null when none matches.
const ServerClass* findServerClass(const QList<ServerClass>& classes, const QString& clsid, const QString& progId);

// "{B5B287A5-768D-4B8D-93A4-B5B962244934}": the spelling of the registry and of the client's setting.
QString clsidText(const QUuid& clsid);

} // namespace tk::remoting
