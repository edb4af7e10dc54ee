#pragma once

#include <QString>
#include <QtGlobal>

namespace tk::shared {

// What running instances of one program file share: the window of the instance that registered
// last and how many instances registered (the first instance's window and 1, with a limit of 1).
struct InstanceRecord
{
    quint32 OwnerWindow = 0;
    qint32 InstanceCount = 0;
    // The process of OwnerWindow, whose socket a refused start calls (a window handle alone does
    // not reach another process here).
    qint32 OwnerProcess = 0;
};

// Held around every look at the record, so that two starts at the same instant take turns.
// The kernel drops the lock when its process ends, however it ends.
class InstanceMutex
{
public:
    explicit InstanceMutex(const QString& path);
    ~InstanceMutex();
    InstanceMutex(const InstanceMutex&) = delete;
    InstanceMutex& operator=(const InstanceMutex&) = delete;

private:
    int m_fd = -1;
};

// The record file. Every registered instance keeps a shared lock on it for its whole life, so the
// record is alive exactly while some instance holds it: when the last holder ends (a crash or a
// kill included) the lock is gone and the next start is a first instance again.
class InstanceRecordFile
{
public:
    explicit InstanceRecordFile(const QString& path);
    ~InstanceRecordFile();
    InstanceRecordFile(const InstanceRecordFile&) = delete;
    InstanceRecordFile& operator=(const InstanceRecordFile&) = delete;

    // True when no instance holds the record; this file then holds it alone.
    bool lockIfUnheld();
    // Joins the holders (call while holding the mutex).
    void hold();

    InstanceRecord read() const;
    void write(const InstanceRecord& record);

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace tk::shared
