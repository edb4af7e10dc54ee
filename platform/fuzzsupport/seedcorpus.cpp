/*
 * Lays out a seed corpus: the root comes from the command line, with a subfolder per harness and
 * one file per seed; misuse and failed writes end the program.
 */
#include "platform/fuzzsupport/seedcorpus.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace tk::fuzz {

QString seedRoot(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        // Exit status 2 marks wrong usage, apart from 1 for a seed that cannot be written.
        std::exit(2);
    }
    return QString::fromLocal8Bit(argv[1]);
}

QString harnessCorpus(const QString& root, const QString& harness)
{
    const QString folder = root + QLatin1Char('/') + harness;
    QDir().mkpath(folder);
    return folder;
}

void writeSeed(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

} // namespace tk::fuzz
