/*
 * Decides whether a file chosen for a restore is the live database, its -wal or -shm journal, or
 * any file under the data folder, and throws MaintenanceError if it is. Each candidate is matched
 * two ways: by device and inode from stat(), and by canonical path. Together these catch symbolic
 * links, hard links and other spellings of the same file. The live files are checked first, then
 * containment by canonical path, then a walk of every file of the data folder by inode.
 */
#include "server/general/outsidedatafolder.h"

#include "server/general/maintenanceerror.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sys/stat.h>

namespace tk::server {

namespace {

struct FileId
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

// stat() follows links and opens nothing.
std::optional<FileId> idOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// False when either side is empty, so a path that could not be resolved never counts as inside.
// The added slash keeps "/srv/data" from matching "/srv/data2".
bool inside(const QString& path, const QString& folder)
{
    return !path.isEmpty() && !folder.isEmpty() && (path == folder || path.startsWith(folder + u'/'));
}

[[noreturn]] void refuse(const QString& chosen, bool live)
{
    if (live)
        throw MaintenanceError(QStringLiteral("'%1' is the database this server is using, not a backup archive; "
                                              "nothing was restored.")
                                   .arg(chosen));
    throw MaintenanceError(QStringLiteral("'%1' is a file of the data folder, which this server keeps in use; "
                                          "choose a backup archive outside it. Nothing was restored.")
                               .arg(chosen));
}

} // namespace

void RequireOutsideDataFolder(const QString& chosen, const QString& dataFolder, const QString& database)
{
    // For a file that does not exist, id is nullopt and canonical is empty, so no step below can
    // match and the call returns.
    const std::optional<FileId> id = idOf(chosen);
    const QString canonical = QFileInfo(chosen).canonicalFilePath();
    // The journal names are built even when those files are absent; an absent one yields nullopt
    // and an empty path, and the guards on the chosen side keep that from counting as a match.
    for (const QString& live : {database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm")})
        if ((id && id == idOf(live)) || (!canonical.isEmpty() && canonical == QFileInfo(live).canonicalFilePath()))
            refuse(chosen, true);

    if (inside(canonical, QFileInfo(dataFolder).canonicalFilePath()))
        refuse(chosen, false);
    // Another name of a file of the data folder (a hard link) is the same file all the same.
    if (!id)
        return;
    // Reached only when the chosen file exists and lies outside the folder by path. It descends
    // into subfolders and takes in hidden and system files, at one stat() per file.
    QDirIterator files(dataFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext())
        if (idOf(files.next()) == id)
            refuse(chosen, false);
}

} // namespace tk::server
