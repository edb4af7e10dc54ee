#include "platform/archive/zipreader.h"

#include "platform/archive/archiveerror.h"
#include "platform/archive/entryname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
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
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileClose>;

} // namespace

ZipReader::ZipReader(const QString& archivePath)
    : m_path(archivePath)
{
    if (!QFileInfo(archivePath).isFile())
        throw ArchiveError(QStringLiteral("Archive '%1' does not exist").arg(archivePath));
    int error = 0;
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
    return text ? QString::fromUtf8(text, length) : QString();
}

zip_uint64_t ZipReader::entryCount() const
{
    const zip_int64_t count = zip_get_num_entries(m_zip.get(), 0);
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
            entry.size = static_cast<qint64>(stat.size);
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

QStringList ZipReader::extractAll(const QString& folder) const
{
    if (!QFileInfo(folder).isDir())
        throw ArchiveError(QStringLiteral("Folder '%1' does not exist").arg(folder));
    checkEntryNames();

    const QStringList names = entryNames();
    const QDir dir(folder);
    for (const QString& name : names) {
        // A file cannot replace a folder; finding out only while moving files in would be too late.
        const QFileInfo existing(dir.filePath(name));
        if (existing.isDir() && !existing.isSymLink()) {
            throw ArchiveError(QStringLiteral("Archive '%1' holds a file '%2', but folder '%3' has a "
                                              "folder of that name")
                                   .arg(m_path, name, folder));
        }
    }
    struct Unpacked
    {
        std::unique_ptr<QTemporaryFile> file;
        QString path;
    };
    std::vector<Unpacked> unpacked;
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(names.size()); ++i) {
        const QString& name = names[static_cast<qsizetype>(i)];
        const auto damaged = [&](const QString& why) {
            return ArchiveError(QStringLiteral("Could not read '%1' from archive '%2': %3").arg(name, m_path, why));
        };
        auto out = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/.tk-extract-XXXXXX"));
        if (!out->open()) {
            throw ArchiveError(QStringLiteral("Could not write into folder '%1': %2").arg(folder, out->errorString()));
        }
        // Asking for the name gives the file one at once (it may have been opened unnamed).
        QString tempPath = out->fileName();
        ZipFileHandle in(zip_fopen_index(m_zip.get(), i, 0));
        if (!in)
            throw damaged(zipErrorText(m_zip.get()));
        for (;;) {
            const zip_int64_t n = zip_fread(in.get(), buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
            if (n < 0)
                throw damaged(QString::fromLocal8Bit(zip_file_strerror(in.get())));
            if (n == 0)
                break;
            if (out->write(buffer.constData(), n) != n) {
                throw ArchiveError(
                    QStringLiteral("Could not write '%1' into folder '%2': %3").arg(name, folder, out->errorString()));
            }
        }
        if (const int error = zip_fclose(in.release()); error != 0)
            throw damaged(zipErrorText(error));
        if (!out->flush() || ::fsync(out->handle()) != 0) {
            throw ArchiveError(
                QStringLiteral("Could not write '%1' into folder '%2': %3").arg(name, folder, out->errorString()));
        }
        out->close();
        unpacked.push_back({std::move(out), std::move(tempPath)});
    }

    // Everything was read whole: only now do the entries replace what the folder holds.
    for (size_t i = 0; i < unpacked.size(); ++i) {
        const QString target = dir.filePath(names[static_cast<qsizetype>(i)]);
        if (std::rename(QFile::encodeName(unpacked[i].path).constData(), QFile::encodeName(target).constData()) != 0) {
            throw ArchiveError(
                QStringLiteral("Could not replace '%1': %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
        }
        unpacked[i].file->setAutoRemove(false);
    }
    syncFolder(folder);
    return names;
}

} // namespace tk::archive
