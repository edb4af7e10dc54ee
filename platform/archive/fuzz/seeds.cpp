// Writes the seed corpus of the zip harness with the layer's own writer: archive_fuzz_seeds <corpus folder>.
#include "platform/archive/zipwriter.h"
#include "platform/fuzzsupport/seedcorpus.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace tk::archive;
using namespace tk::fuzz;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString corpus = harnessCorpus(seedRoot(argc, argv), QStringLiteral("archive_zip_fuzz"));
    QTemporaryDir source;
    // A backup's shape: the database snapshot and a small file beside it, with the backup's comment.
    writeSeed(source.path(), QStringLiteral("taskarion.db"),
              QByteArray("SQLite format 3\0", 16) + QByteArray(900, 'p'));
    writeSeed(source.path(), QStringLiteral("readme.txt"), QByteArray("Backup of the day\n"));
    ZipFolderOptions options;
    options.comment = QStringLiteral("Taskarion backup 2026-03-01 14:30");
    zipFolder(source.path(), corpus + QStringLiteral("/backup"), options);
    QTemporaryDir one;
    writeSeed(one.path(), QStringLiteral("taskarion.db"), QByteArray(4096, 'r'));
    zipFolder(one.path(), corpus + QStringLiteral("/one-entry-deflated"), ZipFolderOptions{{}, {}, {}, 9});
    return 0;
}
