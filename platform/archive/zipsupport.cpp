/*
 * Turns libzip error codes and open archives into readable text, and gives the archive code POSIX
 * helpers that flush a file or a folder to disk and narrow a file to owner read and write.
 */
#include "platform/archive/zipsupport.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace tk::archive::detail {

namespace {

bool syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The descriptor is closed whether or not fsync succeeded; only the fsync result decides the
    // answer.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

QString zipErrorText(zip_t* zip) { return QString::fromLocal8Bit(zip_strerror(zip)); }

bool syncFile(const QString& path) { return syncPath(path, O_RDONLY); }

bool syncFolder(const QString& path) { return syncPath(path, O_RDONLY | O_DIRECTORY); }

bool restrictToOwner(const QString& path) { return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); }

} // namespace tk::archive::detail
