// Writes the seed corpus of the zip harness with the layer's own writer: archive_fuzz_seeds <corpus folder>.
#include "platform/archive/zipwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace tk::archive;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QString corpus = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/archive_zip_fuzz");
    QDir().mkpath(corpus);
    QTemporaryDir source;
    // A backup's shape: the database snapshot and a small file beside it, with the backup's comment.
    writeFile(source.filePath(QStringLiteral("taskarion.db")),
              QByteArray("SQLite format 3\0", 16) + QByteArray(900, 'p'));
    writeFile(source.filePath(QStringLiteral("readme.txt")), QByteArray("Backup of the day\n"));
    ZipFolderOptions options;
    options.comment = QStringLiteral("Taskarion backup 2026-03-01 14:30");
    zipFolder(source.path(), corpus + QStringLiteral("/backup"), options);
    QTemporaryDir one;
    writeFile(one.filePath(QStringLiteral("taskarion.db")), QByteArray(4096, 'r'));
    zipFolder(one.path(), corpus + QStringLiteral("/one-entry-deflated"), ZipFolderOptions{{}, {}, {}, 9});
    return 0;
}
