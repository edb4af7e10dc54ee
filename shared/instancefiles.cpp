/*
 * Builds the instance files on POSIX flock. InstanceMutex holds a blocking exclusive lock for its
 * whole life. InstanceRecordFile tests for an exclusive lock, joins the holders with a shared one,
 * and reads or writes a fixed 12-byte record at offset 0. Each destructor closes its descriptor,
 * which drops any lock it held.
 */
#include "shared/instancefiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace tk::shared {

namespace {

[[noreturn]] void throwSystemError(const QString& what, const QString& path, int error)
{
    throw std::runtime_error(
        QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error))).toStdString());
}

int openFile(const QString& path)
{
    // The folder is created first so that a missing runtime or test folder does not fail the open;
    // a failed mkpath shows up as the open error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    // O_CLOEXEC keeps these descriptors out of programs started with exec, which would otherwise
    // keep the locks alive after this process ends.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throwSystemError(QStringLiteral("Cannot open"), path, errno);
    return fd;
}

int flockRetrying(int fd, int operation)
{
    int result;
    // A signal can interrupt flock before it gets the lock, so the call is retried on EINTR.
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

InstanceMutex::InstanceMutex(const QString& path)
    : m_fd(openFile(path))
{
    if (flockRetrying(m_fd, LOCK_EX) != 0) {
        // errno is saved before close can overwrite it.
        const int error = errno;
        ::close(m_fd);
        throwSystemError(QStringLiteral("Cannot lock"), path, error);
    }
}

InstanceMutex::~InstanceMutex() { ::close(m_fd); }

InstanceRecordFile::InstanceRecordFile(const QString& path)
    : m_path(path)
    , m_fd(openFile(path))
{
}

InstanceRecordFile::~InstanceRecordFile() { ::close(m_fd); }

bool InstanceRecordFile::lockIfUnheld()
{
    if (flockRetrying(m_fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    // EWOULDBLOCK means another descriptor holds a shared or exclusive lock; any other error is
    // raised.
    if (errno != EWOULDBLOCK)
        throwSystemError(QStringLiteral("Cannot lock"), m_path, errno);
    return false;
}

void InstanceRecordFile::hold()
{
    // Under the mutex nobody else holds the record exclusively, so this never has to wait.
    if (flockRetrying(m_fd, LOCK_SH | LOCK_NB) != 0)
        throwSystemError(QStringLiteral("Cannot lock"), m_path, errno);
}

InstanceRecord InstanceRecordFile::read() const
{
    InstanceRecord record;
    char bytes[12] = {};
    // A short file, as on a first run, reads as an all-zero record.
    if (::pread(m_fd, bytes, sizeof bytes, 0) == ssize_t(sizeof bytes)) {
        std::memcpy(&record.OwnerWindow, bytes, 4);
        std::memcpy(&record.InstanceCount, bytes + 4, 4);
        std::memcpy(&record.OwnerProcess, bytes + 8, 4);
    }
    return record;
}

void InstanceRecordFile::write(const InstanceRecord& record)
{
    // The record as the programs always kept it (window, count, native byte order), then the
    // owner's process.
    char bytes[12];
    std::memcpy(bytes, &record.OwnerWindow, 4);
    std::memcpy(bytes + 4, &record.InstanceCount, 4);
    std::memcpy(bytes + 8, &record.OwnerProcess, 4);
    if (::pwrite(m_fd, bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        throwSystemError(QStringLiteral("Cannot write"), m_path, errno);
}

} // namespace tk::shared
