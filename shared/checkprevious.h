#pragma once

#include "shared/instancefiles.h"

#include <QString>
#include <QWindow>
#include <functional>

namespace tk::shared {

// Lets a program refuse to run twice from the same program file. Call it right after the
// application object is constructed and before anything else, with the window that a later start
// should bring forward (0 when the program has none yet) and the number of instances allowed.
//
// True: an instance is already running; it has been asked to come forward (it restores and raises
// its window and raises its other windows without activating them) and this one must end now.
// False: this instance is registered and may run; it releases itself when the application object
// is destroyed or the program exits.
//
// Instances of the same program file (its full path, compared exactly) find each other in the
// user's runtime folder; copies in other folders never see each other.
bool CheckSingleInstance(WId window, int MaxInstances);

// Takes this process out of the record. Runs on its own when the program ends; calling it again
// does nothing.
void ReleaseInstance();

// The record of this program file as the running instances see it (0 and 0 when none runs).
InstanceRecord ReadInstanceRecord();

// Work a running instance does after it came forward on request, such as bringing its main window
// back from the notification area. Runs on the main thread.
void SetBringForwardHandler(std::function<void()> handler);

// Folder of the lock and socket files; the user's runtime folder unless set (tests set it).
void SetInstanceFolder(const QString& folder);
QString InstanceFolder();

// The file name, without extension, under which instances of programPath meet.
QString InstanceName(const QString& programPath);

} // namespace tk::shared
