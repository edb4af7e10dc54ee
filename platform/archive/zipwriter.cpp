/*
 * Builds a zip archive from the regular files directly in a folder, plus substitute files, in
 * three steps. First collectMembers picks and checks every member and its name before libzip is
 * touched. Then zipFolder adds the members in name order to a fresh archive inside a private
 * temporary folder next to the target. Once zip_close has written that archive, the file is
 * narrowed to its owner, synced and renamed over the target. Any failure throws ArchiveError, and
 * the QTemporaryDir removes the work folder and whatever it holds on the way out.
 */
#include "platform/archive/zipwriter.h"

#include "platform/archive/archiveerror.h"
#include "platform/archive/entryname.h"
#include "platform/archive/zipsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace tk::archive {

using namespace detail;

namespace {

using Members = QMap<QString, QString>; // entry name -> file to store, sorted by name

// Opens the file only to prove it can be read; the QFile closes it again on return. When nothing
// exists at the path, the message says so instead of giving the open error.
void requireReadable(const QString& path, const QString& what)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        throw ArchiveError(
            QStringLiteral("Could not read %1 '%2': %3")
                .arg(what, path, file.exists() ? file.errorString() : QStringLiteral("it does not exist")));
    }
}

// Folder files come in name order and are dropped when hidden, listed in skipNames or replaced by
// a substitute. Substitutes are then inserted under their own names, so a substitute that matches
// no folder file still adds an entry. Example: a folder holding a.db, b.txt and .lock, with
// substitutes {a.db: /tmp/snap}, gives a.db→/tmp/snap and b.txt.
Members collectMembers(const QString& sourceFolder, const ZipFolderOptions& options)
{
    if (!QFileInfo(sourceFolder).isDir())
        throw ArchiveError(QStringLiteral("Folder '%1' does not exist").arg(sourceFolder));
    const QDir dir(sourceFolder);
    if (!dir.isReadable())
        throw ArchiveError(QStringLiteral("Folder '%1' cannot be read").arg(sourceFolder));

    Members members;
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = file.fileName();
        // A substituted file is never opened: closing any handle on a live database drops the locks
        // its own program holds on it.
        if (name.startsWith(u'.') || options.skipNames.contains(name) || options.substitutes.contains(name))
            continue;
        // Storing such a name would make an archive that no restore accepts.
        if (const QString problem = entryNameProblem(name); !problem.isEmpty()) {
            throw ArchiveError(QStringLiteral("File '%1' cannot be archived: %2").arg(file.filePath(), problem));
        }
        requireReadable(file.filePath(), QStringLiteral("file"));
        members.insert(name, file.filePath());
    }
    for (auto it = options.substitutes.cbegin(); it != options.substitutes.cend(); ++it) {
        if (const QString problem = entryNameProblem(it.key()); !problem.isEmpty()) {
            throw ArchiveError(QStringLiteral("Cannot store a file as '%1': %2").arg(it.key(), problem));
        }
        requireReadable(it.value(), QStringLiteral("file"));
        members.insert(it.key(), it.value());
    }
    // An existing folder that yields no member is still refused.
    if (members.isEmpty())
        throw ArchiveError(QStringLiteral("Folder '%1' holds no file to archive").arg(sourceFolder));
    return members;
}

// zip_source_file with start 0 and length -1 stands for the whole file, which libzip reads only at
// zip_close. If zip_file_add fails, the source still belongs to the caller and is freed here. Once
// the source is added the archive owns it, so later failures just throw and leave it to the
// discarded archive.
void addMember(zip_t* zip, const QString& name, const QString& path, int level, const QString& archivePath)
{
    zip_source_t* source = zip_source_file(zip, QFile::encodeName(path).constData(), 0, -1);
    if (!source) {
        throw ArchiveError(QStringLiteral("Could not read file '%1': %2").arg(path, zipErrorText(zip)));
    }
    const zip_int64_t index = zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        throw ArchiveError(
            QStringLiteral("Could not add '%1' to archive '%2': %3").arg(name, archivePath, zipErrorText(zip)));
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    // Unix tools extract the entries with owner-only rights as well.
    const zip_uint32_t unixMode = S_IFREG | S_IRUSR | S_IWUSR;
    // The external attributes hold the Unix mode in their upper 16 bits: 0100600 shifted left by
    // 16. The level arrives already clamped to 1..9.
    if (zip_set_file_compression(zip, entry, ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(level)) != 0
        || zip_file_set_external_attributes(zip, entry, 0, ZIP_OPSYS_UNIX, unixMode << 16) != 0) {
        throw ArchiveError(
            QStringLiteral("Could not add '%1' to archive '%2': %3").arg(name, archivePath, zipErrorText(zip)));
    }
}

// libzip reports a failed read only by its cause; find the file that caused it.
[[noreturn]] void closeFailed(zip_t* zip, const Members& members, const QString& archivePath)
{
    // The libzip message is taken before any file is reopened. The first member, in name order,
    // that no longer opens is blamed; if every member still opens, the failure is reported against
    // the archive.
    const QString why = zipErrorText(zip);
    for (const QString& path : members) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw ArchiveError(QStringLiteral("File '%1' vanished or became unreadable while "
                                              "archive '%2' was written: %3")
                                   .arg(path, archivePath, why));
        }
    }
    throw ArchiveError(QStringLiteral("Could not write archive '%1': %2").arg(archivePath, why));
}

} // namespace

QStringList zipFolder(const QString& sourceFolder, const QString& archivePath, const ZipFolderOptions& options)
{
    // Members are collected before the target is looked at, so a bad source folder is the first
    // thing reported.
    const Members members = collectMembers(sourceFolder, options);

    const QFileInfo target(archivePath);
    const QString targetFolder = target.absolutePath();
    if (!QFileInfo(targetFolder).isDir())
        throw ArchiveError(QStringLiteral("Folder '%1' does not exist").arg(targetFolder));
    if (target.isDir())
        throw ArchiveError(QStringLiteral("'%1' is a folder, not an archive name").arg(archivePath));
    const QByteArray comment = options.comment.toUtf8();
    // The limit counts UTF-8 bytes, not characters: 30000 letters of two bytes each make 60000
    // bytes and pass.
    if (comment.size() > 0xFFFF)
        throw ArchiveError(QStringLiteral("The archive comment is too long"));
    // An out-of-range level is clamped, not refused: 0 becomes 1 and 12 becomes 9.
    const int level = qBound(1, options.compressionLevel, 9);

    // The archive grows in a folder only its owner may enter (libzip's own temporary file included),
    // on the same file system as the target, so the final rename is atomic.
    QTemporaryDir work(targetFolder + QStringLiteral("/.tk-archive-XXXXXX"));
    if (!work.isValid()) {
        throw ArchiveError(QStringLiteral("Could not write archive '%1': %2").arg(archivePath, work.errorString()));
    }
    // The work folder is new and empty, so ZIP_EXCL at this path can only create a fresh file.
    const QString workFile = work.filePath(QStringLiteral("archive.zip"));

    int openError = 0;
    ZipHandle zip(zip_open(QFile::encodeName(workFile).constData(), ZIP_CREATE | ZIP_EXCL, &openError));
    if (!zip) {
        throw ArchiveError(
            QStringLiteral("Could not create archive '%1': %2").arg(archivePath, zipErrorText(openError)));
    }
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        addMember(zip.get(), it.key(), it.value(), level, archivePath);
    if (zip_set_archive_comment(zip.get(), comment.constData(), static_cast<zip_uint16_t>(comment.size())) != 0) {
        throw ArchiveError(
            QStringLiteral("Could not set the comment of archive '%1': %2").arg(archivePath, zipErrorText(zip.get())));
    }
    // zip_close is where libzip reads the members, compresses them and writes the file. On success
    // it frees the archive, hence the release below. On failure the handle still owns the archive,
    // and ZipDiscard drops it when closeFailed throws.
    if (zip_close(zip.get()) != 0)
        closeFailed(zip.get(), members, archivePath);
    zip.release(); // closed: the handle is gone

    // Permissions and fsync come before the rename, so the target name never points at a file
    // others may read or whose data is not yet on disk. The rename replaces an older archive in
    // one step, because the work folder lies in the target's folder.
    if (!restrictToOwner(workFile) || !syncFile(workFile)
        || std::rename(QFile::encodeName(workFile).constData(),
                       QFile::encodeName(target.absoluteFilePath()).constData())
            != 0) {
        throw ArchiveError(QStringLiteral("Could not write archive '%1': %2")
                               .arg(archivePath, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Syncing the folder makes the rename itself durable. Its result is ignored because the
    // archive is already in place.
    syncFolder(targetFolder);
    // The keys of a QMap come in name order, the same order in which the entries were added.
    return members.keys();
}

} // namespace tk::archive
