#pragma once

#include "platform/remoting/serverclass.h"

#include <QStringList>

namespace tk::remoting {

// Under HKEY_CLASSES_ROOT: CLSID\{clsid} (default value the description) with the subkeys ProgID and
// LocalServer32 (the program path), and <ProgID> (default value the description) with its subkey Clsid;
// then the class's own step. Throws RegistryError ("Failed to create key …", "Failed to set data for …").
void registerClass(const ServerClass& serverClass, const QString& programPath);
// The class's own step first, then both keys with their subkeys. Missing keys are passed over.
void unregisterClass(const ServerClass& serverClass);

// The own step of a class that TkSocket (Sockets) and the web transport (Web) may create: both "1"
// under CLSID\{clsid}; unregistering deletes them, passing over a key that cannot be opened.
void registerTransports(const QUuid& clsid);
void unregisterTransports(const QUuid& clsid);

// The key of a class under HKEY_CLASSES_ROOT: "CLSID\{…}".
QString classKey(const QUuid& clsid);

struct StartSwitches
{
    bool byActivation = false; // "automation" or "embedding": end after the last object is released
    bool endNow = false; // "regserver" or "unregserver" did their work
};

// The registration switches of a server program's arguments (without the program name), written with
// "/" or "-" in any case: "unregserver" removes the classes and ends, "regserver" writes them and ends
// (both raise RegistryError on failure); "automation" and "embedding" mark a start by activation; every
// start that goes on registers the classes again and ignores a failure (a user without rights).
StartSwitches applyRegistrationSwitches(const QStringList& arguments, const QList<ServerClass>& classes,
                                        const QString& programPath);

} // namespace tk::remoting
