/*
 * Reads and writes the server's registry values, and prepares the data folders before a database
 * connect. Each call opens the key afresh. The readers answer empty or false when the key cannot
 * be opened, while Write_Backup_Path lets the registry's write error through. Prepare_Database
 * reads Path, creates the data folder and its temp subfolder as owner-only, then reads
 * ForceChange, and an error there ends the prepare.
 */
#include "server/settings/unt_lib.h"

#include "platform/registry/registry.h"

#include <QDir>
#include <stdexcept>

namespace tk::server {

using tk::registry::Registry;

namespace {

QString readString(const QString& name)
{
    Registry reg;
    if (!reg.openKey(tk::registry::kTaskarionKey, true))
        return {};
    return reg.readString(name);
}

// Folders the server creates are private to its account; a failure shows when the database opens.
void makePrivateFolder(const QString& path)
{
    // An existing folder keeps its permissions and contents.
    if (QDir(path).exists())
        return;
    // Permissions are set only on the folder named; parents that mkpath creates along the way keep
    // the default permissions.
    if (QDir().mkpath(path))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

QString Read_Data_Path() { return readString(QStringLiteral("Path")); }

QString Read_Backup_Path() { return readString(QStringLiteral("Caminho_backup")); }

void Write_Backup_Path(const QString& path)
{
    Registry reg;
    // A key that cannot be opened refuses the write with the registry's error, never silently.
    reg.openKey(tk::registry::kTaskarionKey, true);
    reg.writeString(QStringLiteral("Caminho_backup"), path);
}

bool Read_Force_Change()
{
    Registry reg;
    if (!reg.openKey(tk::registry::kTaskarionKey, true))
        return false;
    // Any non-zero value reads as true, for example 2.
    return reg.readInteger(QStringLiteral("ForceChange")) != 0;
}

QString Pad_Zeros(const QString& width, const QString& text)
{
    const int w = width.toInt();
    QString result = text;
    // A width that is not a number becomes 0 through toInt, so the text comes back unpadded.
    while (result.size() < w)
        result.prepend(u'0');
    return result;
}

PreparedDatabase Prepare_Database()
{
    const QString folder = Read_Data_Path();
    if (folder.isEmpty())
        throw std::runtime_error("The data folder is not set: registry value 'Path' under "
                                 "HKEY_LOCAL_MACHINE\\Software\\Taskarion is empty or missing");
    PreparedDatabase prepared;
    // cleanPath drops a trailing separator, so "data/" gives the temp folder "data/temp", not
    // "data//temp".
    prepared.folder = QDir::cleanPath(folder);
    makePrivateFolder(prepared.folder);
    prepared.privateFolder = prepared.folder + QStringLiteral("/temp");
    makePrivateFolder(prepared.privateFolder);
    prepared.forcedFlush = Read_Force_Change();
    return prepared;
}

} // namespace tk::server
