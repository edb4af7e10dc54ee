#pragma once

#include "platform/archive/zipsupport.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <limits>
#include <vector>

class QFile;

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

    // The most bytes one entry may unpack to; extractAll refuses an archive with an entry that
    // declares more. Without it, only the free space of the folder limits the entries.
    void setEntrySizeLimit(qint64 bytes) { m_entrySizeLimit = bytes; }

    // Writes every entry into folder under its name, replacing files of the same name and leaving
    // other files alone. Every name, and every entry's declared size against the entry size limit and
    // (all together) the folder's free space, is checked before anything is written; an entry that
    // inflates to more than it declared is refused as soon as it does. The entries are unpacked to
    // temporary files and moved into place only once all of them were read whole (their checksums
    // verified), so a refused or damaged archive leaves the folder as it was. Files are readable by
    // their owner only. Returns the names written.
    QStringList extractAll(const QString& folder) const;

private:
    zip_uint64_t entryCount() const;
    QString nameAt(zip_uint64_t index) const;
    quint64 declaredSize(zip_uint64_t index) const;
    std::vector<quint64> requireRoom(const QStringList& names, const QString& folder) const;
    void unpack(zip_uint64_t index, const QString& name, quint64 declared, QFile& out, QByteArray& buffer) const;

    QString m_path;
    detail::ZipHandle m_zip;
    qint64 m_entrySizeLimit = std::numeric_limits<qint64>::max();
};

} // namespace tk::archive
