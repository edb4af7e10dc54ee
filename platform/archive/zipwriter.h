#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace tk::archive {

struct ZipFolderOptions
{
    // Stored as the archive comment (at most 65535 bytes of UTF-8).
    QString comment;
    // Entry name -> file whose content is stored under that name, whether or not the folder holds a
    // file of that name: a consistent snapshot stands in for a file that is being written meanwhile.
    // The folder's own file of that name is not opened.
    QMap<QString, QString> substitutes;
    // Names of the folder's files to leave out (compared exactly).
    QStringList skipNames;
    // Deflate level, 1 (fast) to 9 (small).
    int compressionLevel = 5;
};

// Zips the regular files that lie directly in sourceFolder (no subfolders, no hidden files; a link
// to a file counts as that file), each under its bare name, deflated, into archivePath, readable by
// its owner only. The archive is written to a temporary file beside archivePath and renamed into place
// only once it is complete, so a failure (raised as ArchiveError naming what failed) leaves no partial
// archive; an older file of that name is replaced. Returns the names stored, in archive order.
QStringList zipFolder(const QString& sourceFolder, const QString& archivePath, const ZipFolderOptions& options = {});

} // namespace tk::archive
