#pragma once

#include <QByteArray>
#include <QString>

namespace tk::fuzz {

// The corpus folder a seed program is run with (`<program> <corpus folder>`); ends the program with its
// usage when it is run otherwise.
QString seedRoot(int argc, char** argv);

// The corpus folder of one harness under the root, made if missing.
QString harnessCorpus(const QString& root, const QString& harness);

// Writes one seed file, making its folder; ends the program when the file cannot be written whole.
void writeSeed(const QString& folder, const QString& name, const QByteArray& bytes);

} // namespace tk::fuzz
