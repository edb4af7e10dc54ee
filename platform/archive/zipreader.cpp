/*
 * Reads a zip archive through libzip and restores its entries into one folder, replacing nothing
 * there until every entry has been read whole. extractAll checks in order that the folder exists,
 * that every name is acceptable and unique, and that no name meets a folder. It then checks that
 * each declared size is within the limit and that their sum fits the free space. Each entry is
 * then unpacked into a temporary file in the same folder, held to the size it declares and synced
 * to disk. Only then are the temporary files renamed over their targets. Every failure is thrown
 * as an ArchiveError naming the archive, entry or folder.
 */
#include "platform/archive/zipreader.h"

#include "platform/archive/archiveerror.h"
#include "platform/archive/entryname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace tk::archive {

using namespace detail;

namespace {

struct ZipFileClose
{
    // Lets a unique_ptr close an entry on every exit path, thrown errors included; unpack releases
    // it to check zip_fclose's result itself.
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileClose>;

} // namespace

ZipReader::ZipReader(const QString& archivePath)
    : m_path(archivePath)
{
    // Checked first so that a missing path, or a folder, gets its own message instead of libzip's
    // error text.
    if (!QFileInfo(archivePath).isFile())
        throw ArchiveError(QStringLiteral("Archive '%1' does not exist").arg(archivePath));
    int error = 0;
    // ZIP_CHECKCONS has libzip run stricter consistency checks on open, so truncated or garbled
    // files are refused here rather than during extraction.
    m_zip.reset(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!m_zip) {
        throw ArchiveError(
            QStringLiteral("'%1' is not a zip archive or is damaged: %2").arg(archivePath, zipErrorText(error)));
    }
}

QString ZipReader::comment() const
{
    int length = 0;
    const char* text = zip_get_archive_comment(m_zip.get(), &length, ZIP_FL_ENC_GUESS);
    // An archive without a comment gives a null QString.
    return text ? QString::fromUtf8(text, length) : QString();
}

zip_uint64_t ZipReader::entryCount() const
{
    const zip_int64_t count = zip_get_num_entries(m_zip.get(), 0);
    // A negative count signals an error and is treated as no entries.
    return count > 0 ? static_cast<zip_uint64_t>(count) : 0;
}

QString ZipReader::nameAt(zip_uint64_t index) const
{
    const char* name = zip_get_name(m_zip.get(), index, ZIP_FL_ENC_GUESS);
    if (!name) {
        throw ArchiveError(QStringLiteral("Archive '%1' is damaged: %2").arg(m_path, zipErrorText(m_zip.get())));
    }
    return QString::fromUtf8(name);
}

quint64 ZipReader::declaredSize(zip_uint64_t index) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip.get(), index, ZIP_FL_ENC_GUESS, &stat) != 0)
        throw ArchiveError(QStringLiteral("Archive '%1' is damaged: %2").arg(m_path, zipErrorText(m_zip.get())));
    // Without a declared size neither the limit nor the free space could be checked, so the entry
    // is refused.
    if (!(stat.valid & ZIP_STAT_SIZE))
        throw ArchiveError(QStringLiteral("Archive '%1' does not tell the size of '%2'").arg(m_path, nameAt(index)));
    return stat.size;
}

QList<ZipEntry> ZipReader::entries() const
{
    QList<ZipEntry> result;
    for (zip_uint64_t i = 0; i < entryCount(); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip.get(), i, ZIP_FL_ENC_GUESS, &stat) != 0) {
            throw ArchiveError(QStringLiteral("Archive '%1' is damaged: %2").arg(m_path, zipErrorText(m_zip.get())));
        }
        ZipEntry entry;
        entry.name = nameAt(i);
        if (stat.valid & ZIP_STAT_SIZE)
            entry.size = static_cast<qint64>(std::min<quint64>(stat.size, std::numeric_limits<qint64>::max()));
        if (stat.valid & ZIP_STAT_MTIME)
            entry.modified = QDateTime::fromSecsSinceEpoch(stat.mtime);
        result.append(entry);
    }
    return result;
}

QStringList ZipReader::entryNames() const
{
    QStringList names;
    for (zip_uint64_t i = 0; i < entryCount(); ++i)
        names.append(nameAt(i));
    return names;
}

void ZipReader::checkEntryNames() const
{
    QSet<QString> seen;
    for (const QString& name : entryNames()) {
        // A non-empty problem is the reason a name cannot be restored. Only an otherwise
        // acceptable name is tested for a second occurrence, so the first reason that applies is
        // the one reported.
        QString problem = entryNameProblem(name);
        if (problem.isEmpty() && seen.contains(name))
            problem = QStringLiteral("the archive holds it twice");
        if (!problem.isEmpty()) {
            throw ArchiveError(QStringLiteral("Archive '%1' holds an entry that cannot be restored: "
                                              "'%2' (%3)")
                                   .arg(m_path, name, problem));
        }
        seen.insert(name);
    }
}

std::vector<quint64> ZipReader::requireRoom(const QStringList& names, const QString& folder) const
{
    std::vector<quint64> sizes;
    quint64 total = 0;
    // Index i of names is entry i of the archive, since entryNames lists entries in index order.
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(names.size()); ++i) {
        const quint64 size = declaredSize(i);
        // For example, a limit of 1000 refuses an entry declaring 2000 bytes before any other
        // entry's size is looked at.
        if (size > quint64(m_entrySizeLimit)) {
            throw ArchiveError(QStringLiteral("Archive '%1' holds '%2' of %3 bytes, more than the %4 bytes an entry "
                                              "may unpack to")
                                   .arg(m_path, names[qsizetype(i)])
                                   .arg(size)
                                   .arg(m_entrySizeLimit));
        }
        // Saturates at the maximum instead of wrapping, so huge declared sizes cannot add up to a
        // small total that fits.
        total = size > std::numeric_limits<quint64>::max() - total ? std::numeric_limits<quint64>::max() : total + size;
        sizes.push_back(size);
    }
    // statvfs(): the folder is not opened.
    const qint64 free = QStorageInfo(folder).bytesAvailable();
    // A negative result means the free space is unknown, and that is refused as well.
    if (free < 0 || total > quint64(free)) {
        throw ArchiveError(QStringLiteral("Archive '%1' unpacks to %2 bytes, more than the %3 bytes free in folder "
                                          "'%4'")
                               .arg(m_path)
                               .arg(total)
                               .arg(std::max<qint64>(free, 0))
                               .arg(folder));
    }
    // One size per name, in the same order, for unpack to hold each entry to.
    return sizes;
}

void ZipReader::unpack(zip_uint64_t index, const QString& name, quint64 declared, QFile& out, QByteArray& buffer) const
{
    const auto damaged = [&](const QString& why) {
        return ArchiveError(QStringLiteral("Could not read '%1' from archive '%2': %3").arg(name, m_path, why));
    };
    const auto unwritable = [&] {
        return ArchiveError(QStringLiteral("Could not write '%1' into folder '%2': %3")
                                .arg(name, QFileInfo(out).absolutePath(), out.errorString()));
    };
    ZipFileHandle in(zip_fopen_index(m_zip.get(), index, 0));
    if (!in)
        throw damaged(zipErrorText(m_zip.get()));
    quint64 written = 0;
    for (;;) {
        // One byte more than declared is asked for, so that an entry that holds more is caught at
        // once, not once the checksum is compared at its end.
        const quint64 left = declared - written;
        // For example, with declared 1048576 and a 262144-byte buffer, full-size reads are made
        // until written is 1048576; then left is 0 and a single byte is asked for.
        const quint64 want = left < quint64(buffer.size()) ? left + 1 : quint64(buffer.size());
        const zip_int64_t n = zip_fread(in.get(), buffer.data(), want);
        if (n < 0)
            throw damaged(QString::fromLocal8Bit(zip_file_strerror(in.get())));
        // Zero bytes marks the end of the entry's data.
        if (n == 0)
            break;
        written += quint64(n);
        // Throwing at once keeps written at or below declared on the next turn, so left cannot
        // wrap.
        if (written > declared)
            throw damaged(QStringLiteral("it holds more than the %1 bytes it declares").arg(declared));
        if (out.write(buffer.constData(), n) != n)
            throw unwritable();
    }
    // Released so the handle does not close it a second time; a nonzero result from zip_fclose is
    // a read error too.
    if (const int error = zip_fclose(in.release()); error != 0)
        throw damaged(zipErrorText(error));
    // flush empties Qt's buffer into the file, and fsync puts the data on disk before the file can
    // be renamed into place.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        throw unwritable();
}

QStringList ZipReader::extractAll(const QString& folder) const
{
    if (!QFileInfo(folder).isDir())
        throw ArchiveError(QStringLiteral("Folder '%1' does not exist").arg(folder));
    // Names are checked before any file in the folder is touched.
    checkEntryNames();

    const QStringList names = entryNames();
    const QDir dir(folder);
    for (const QString& name : names) {
        // A file cannot replace a folder; finding out only while moving files in would be too late.
        const QFileInfo existing(dir.filePath(name));
        // A symlink to a folder is let through, since rename replaces the link itself.
        if (existing.isDir() && !existing.isSymLink()) {
            throw ArchiveError(QStringLiteral("Archive '%1' holds a file '%2', but folder '%3' has a "
                                              "folder of that name")
                                   .arg(m_path, name, folder));
        }
    }
    // Size and space are refused before any temporary file exists.
    const std::vector<quint64> declared = requireRoom(names, folder);
    struct Unpacked
    {
        std::unique_ptr<QTemporaryFile> file;
        QString path;
    };
    std::vector<Unpacked> unpacked;
    // One 256 KiB buffer serves every entry.
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(names.size()); ++i) {
        const QString& name = names[static_cast<qsizetype>(i)];
        // Created in the target folder so the later rename stays on one file system, where it
        // replaces the target in a single step.
        auto out = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.tk-extract-XXXXXX"));
        if (!out->open()) {
            throw ArchiveError(QStringLiteral("Could not write into folder '%1': %2").arg(folder, out->errorString()));
        }
        // Asking for the name gives the file one at once (it may have been opened unnamed).
        QString tempPath = out->fileName();
        // If unpack throws, the QTemporaryFile objects held so far are destroyed with their
        // auto-removed files, so the folder keeps its former content.
        unpack(i, name, declared[i], *out, buffer);
        out->close();
        // Closed but kept under its temporary name until every entry has been read.
        unpacked.push_back({std::move(out), std::move(tempPath)});
    }

    // Everything was read whole: only now do the entries replace what the folder holds.
    for (size_t i = 0; i < unpacked.size(); ++i) {
        const QString target = dir.filePath(names[static_cast<qsizetype>(i)]);
        // rename replaces an existing file of the target name.
        if (std::rename(QFile::encodeName(unpacked[i].path).constData(), QFile::encodeName(target).constData()) != 0) {
            throw ArchiveError(
                QStringLiteral("Could not replace '%1': %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
        }
        // Once renamed, the file belongs to the folder under the entry's name, so auto-removal
        // must no longer act for it.
        unpacked[i].file->setAutoRemove(false);
    }
    // Runs once, after the last rename.
    syncFolder(folder);
    // The entry names in archive order, each now a file in the folder.
    return names;
}

} // namespace tk::archive
