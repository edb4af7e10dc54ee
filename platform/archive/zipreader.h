#pragma once

#include "platform/archive/zipsupport.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace tk::archive {

struct ZipEntry
{
    QString name;
    qint64 size = 0;
    QDateTime modified;
};

// A zip archive opened for reading. Opening refuses a missing, damaged or non-zip file with an
// ArchiveError.
class ZipReader
{
public:
    explicit ZipReader(const QString& archivePath);

    QString path() const { return m_path; }
    QString comment() const;
    QList<ZipEntry> entries() const;
    QStringList entryNames() const;

    // Raises ArchiveError for the first entry that extractAll would refuse.
    void checkEntryNames() const;

    // Writes every entry into folder under its name, replacing files of the same name and leaving
    // other files alone. Every name is checked before anything is written; the entries are unpacked
    // to temporary files and moved into place only once all of them were read whole (their checksums
    // verified), so a refused or damaged archive leaves the folder as it was. Files are readable by
    // their owner only. Returns the names written.
    QStringList extractAll(const QString& folder) const;

private:
    zip_uint64_t entryCount() const;
    QString nameAt(zip_uint64_t index) const;

    QString m_path;
    detail::ZipHandle m_zip;
};

} // namespace tk::archive
