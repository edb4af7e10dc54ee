/*
 * Reserves a temporary file beside the target at construction, lets writers fill it, and on commit
 * renames it over the target; the destructor deletes it whenever commit has not succeeded. The
 * checks run before any file is created: an empty name, then a missing folder, then a folder of
 * the target's name.
 */
#include "platform/export/exporttarget.h"

#include "platform/export/exporterror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace tk::exporting {

ExportTarget::ExportTarget(const QString& fileName)
    : m_fileName(fileName)
{
    const QFileInfo target(fileName);
    // A path that ends in a separator has an empty file name.
    if (target.fileName().isEmpty())
        throw ExportError(QStringLiteral("No file name was given for the export."));
    if (!target.absoluteDir().exists())
        throw ExportError(
            QStringLiteral("The folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(target.absolutePath())),
            QStringLiteral("the folder \"%1\" does not exist").arg(QDir::toNativeSeparators(target.absolutePath())));
    if (target.isDir())
        throw failure(QStringLiteral("a folder of that name exists"));

    // The XXXXXX becomes random characters, giving a name such as "list.xlsx.a1B2c3.part" in the
    // target's own folder, so the final rename stays within one folder.
    QTemporaryFile reserved(target.absoluteFilePath() + QStringLiteral(".XXXXXX.part"));
    // The file must outlive this local object; from here on, commit or the destructor decides what
    // becomes of it.
    reserved.setAutoRemove(false);
    if (!reserved.open())
        throw failure(reserved.errorString());
    m_temporary = reserved.fileName();
}

ExportTarget::~ExportTarget()
{
    if (!m_committed && !m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

void ExportTarget::commit()
{
    // A new file gets the usual permissions rather than the temporary file's owner-only ones; a
    // replaced file keeps its own.
    const QFileInfo existing(m_fileName);
    QFile::setPermissions(m_temporary,
                          existing.exists()
                              ? existing.permissions()
                              : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code error;
    // Unlike QFile::rename, this replaces an existing target in one step.
    std::filesystem::rename(QFile::encodeName(m_temporary).toStdString(), QFile::encodeName(m_fileName).toStdString(),
                            error);
    // m_committed stays false, so the destructor still removes the temporary file.
    if (error)
        throw failure(QString::fromStdString(error.message()));
    m_committed = true;
}

ExportError ExportTarget::failure(const QString& reason) const
{
    return ExportError(
        QStringLiteral("Could not write the file \"%1\": %2.").arg(QDir::toNativeSeparators(m_fileName), reason),
        reason);
}

} // namespace tk::exporting
