// A zip archive as a restore is handed one: opened, listed, its names checked and its entries unpacked
// into an empty folder. Whatever is refused must be refused with ArchiveError, and a refused archive
// leaves the folder as it was.
#include "platform/archive/archiveerror.h"
#include "platform/archive/zipreader.h"
#include "platform/fuzzsupport/harness.h"

#include <QDir>
#include <QFileInfo>
#include <cstdint>

using namespace tk::archive;
using namespace tk::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = writeInput(QStringLiteral("archive.zip"), data, size);
    QDir target(scratchPath(QStringLiteral("unpacked")));
    require(target.removeRecursively() && QDir().mkpath(target.path()));
    try {
        const ZipReader reader(path);
        (void)reader.comment();
        const QList<ZipEntry> entries = reader.entries();
        require(reader.entryNames().size() == entries.size());
        try {
            reader.checkEntryNames();
        } catch (const ArchiveError&) {
            require(target.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
            return 0;
        }
        const QStringList written = reader.extractAll(target.path());
        for (const QString& name : written)
            require(QFileInfo(target.filePath(name)).isFile());
    } catch (const ArchiveError&) {
        require(target.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }
    return 0;
}
