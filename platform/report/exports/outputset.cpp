#include "platform/report/exports/outputset.h"
#include "platform/report/reporterror.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace tk::report {

OutputSet::~OutputSet()
{
    for (const auto& [temporary, target] : m_files)
        QFile::remove(temporary);
}

QString OutputSet::temporaryFor(const QString& target)
{
    const QFileInfo info(target);
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        throw ReportError(QStringLiteral("Cannot write file '%1': %2").arg(target, file.errorString()));
    m_files.emplace_back(file.fileName(), target);
    return file.fileName();
}

void OutputSet::write(const QString& target, const QByteArray& bytes)
{
    const QString temporary = temporaryFor(target);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw ReportError(QStringLiteral("Cannot write file '%1': %2").arg(target, file.errorString()));
}

void OutputSet::commit()
{
    for (const auto& [temporary, target] : m_files) {
        if (QFile::exists(target) && !QFile::remove(target))
            throw ReportError(QStringLiteral("Cannot replace file '%1'").arg(target));
        if (!QFile::rename(temporary, target))
            throw ReportError(QStringLiteral("Cannot write file '%1'").arg(target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    m_files.clear();
}

} // namespace tk::report
