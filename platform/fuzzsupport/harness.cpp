/*
 * Places fuzz inputs as files in one scratch folder for readers that take a path.
 */
#include "platform/fuzzsupport/harness.h"

#include <QFile>
#include <QTemporaryDir>

namespace tk::fuzz {

QString scratchPath(const QString& name)
{
    // Made on the first call and shared by all later calls, so every name lands in one folder.
    static const QTemporaryDir folder;
    return folder.filePath(name);
}

QString writeInput(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = scratchPath(name);
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    return path;
}

} // namespace tk::fuzz
