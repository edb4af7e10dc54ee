#include "shared/checkprevious.h"

#include "shared/bringforward.h"
#include "shared/instancechannel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace tk::shared {

namespace {

struct Registration
{
    std::unique_ptr<InstanceRecordFile> record; // held while this process counts
    std::unique_ptr<InstanceListener> listener;
    QString folder;
    QString name;
};

struct State
{
    QString folder;
    std::function<void()> bringForwardHandler;
    std::unique_ptr<Registration> registration;
    bool releaseHooked = false;
};

State& state()
{
    static State s;
    return s;
}

QString mutexPath(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name + QStringLiteral(".guard"));
}
QString recordPath(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name + QStringLiteral(".lock"));
}
// One socket per instance: an instance that ends removes its own socket and no other.
QString socketPath(const QString& folder, const QString& name, qint64 process)
{
    return QDir(folder).filePath(QStringLiteral("%1-%2.sock").arg(name).arg(process));
}

// Sockets left by instances that were killed; called only when no instance runs.
void removeLeftSockets(const QString& folder, const QString& name)
{
    QDir dir(folder);
    for (const QString& file : dir.entryList({name + QStringLiteral("-*.sock")}, QDir::System))
        QLocalServer::removeServer(dir.filePath(file));
}

QString programPath()
{
    if (!QCoreApplication::instance())
        throw std::logic_error("CheckSingleInstance needs the application object");
    return QCoreApplication::applicationFilePath();
}

// Nothing may escape the program's end; a failure there is only worth a warning.
void releaseAtEnd()
{
    try {
        ReleaseInstance();
    } catch (const std::exception& e) {
        qWarning("ReleaseInstance: %s", e.what());
    }
}

void hookRelease()
{
    if (state().releaseHooked)
        return;
    state().releaseHooked = true;
    // The application object's end, and a plain exit() for a program that never gets there.
    qAddPostRoutine(releaseAtEnd);
    std::atexit(releaseAtEnd);
}

void onRequest(WId window)
{
    bringInstanceForward(window);
    if (state().bringForwardHandler)
        state().bringForwardHandler();
}

} // namespace

QString InstanceName(const QString& programPath)
{
    // The path is hashed, not spelt out: it may hold any character and be longer than a socket
    // path may be (108 bytes). The hash compares it exactly, letter case included.
    const QByteArray hash = QCryptographicHash::hash(programPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    QString base = QFileInfo(programPath).fileName();
    base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return base.left(16) + QLatin1Char('-') + QString::fromLatin1(hash);
}

void SetInstanceFolder(const QString& folder) { state().folder = folder; }

QString InstanceFolder()
{
    if (!state().folder.isEmpty())
        return state().folder;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

void SetBringForwardHandler(std::function<void()> handler) { state().bringForwardHandler = std::move(handler); }

bool CheckSingleInstance(WId window, int MaxInstances)
{
    if (state().registration)
        throw std::logic_error("CheckSingleInstance called twice");
    const QString folder = InstanceFolder();
    const QString name = InstanceName(programPath());
    InstanceRecord shared;
    {
        InstanceMutex mutex(mutexPath(folder, name));
        auto record = std::make_unique<InstanceRecordFile>(recordPath(folder, name));
        if (record->lockIfUnheld())
            removeLeftSockets(folder, name);
        else
            shared = record->read();
        if (MaxInstances > shared.InstanceCount) {
            const qint64 process = QCoreApplication::applicationPid();
            auto listener =
                std::make_unique<InstanceListener>(socketPath(folder, name, process), [window] { onRequest(window); });
            // The instance that registers last is the one a refused start asks to come forward.
            shared.OwnerWindow = quint32(window);
            shared.OwnerProcess = qint32(process);
            shared.InstanceCount += 1;
            record->write(shared);
            record->hold();
            state().registration.reset(new Registration{std::move(record), std::move(listener), folder, name});
            hookRelease();
            return false;
        }
    }
    // Asked outside the mutex: the running instance may itself be waiting for it.
    askInstanceToComeForward(socketPath(folder, name, shared.OwnerProcess));
    return true;
}

void ReleaseInstance()
{
    std::unique_ptr<Registration> registration = std::move(state().registration);
    if (!registration)
        return;
    registration->listener.reset();
    InstanceMutex mutex(mutexPath(registration->folder, registration->name));
    InstanceRecord shared = registration->record->read();
    shared.InstanceCount = qMax(0, shared.InstanceCount - 1);
    if (shared.InstanceCount == 0)
        shared = InstanceRecord{};
    registration->record->write(shared);
    // Let go of the record before the mutex, so the next start sees the count and the holders agree.
    registration->record.reset();
}

InstanceRecord ReadInstanceRecord()
{
    const QString folder = InstanceFolder();
    const QString name = InstanceName(programPath());
    InstanceMutex mutex(mutexPath(folder, name));
    InstanceRecordFile record(recordPath(folder, name));
    // Unheld means no instance runs, whatever an instance that was killed left in the file.
    if (record.lockIfUnheld())
        return {};
    return record.read();
}

} // namespace tk::shared
