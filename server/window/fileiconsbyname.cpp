/*
 * Answers a file dialog's icon and type questions for regular files from the MIME type their
 * extension matches, never from their contents; folders and other entries go to Qt's own provider.
 */
#include "server/window/fileiconsbyname.h"

namespace tk::server {

QIcon FileIconsByName::icon(const QFileInfo& info) const
{
    if (!info.isFile())
        return QFileIconProvider::icon(info);
    const QMimeType type = m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    // Falls back to the generic file icon when the theme has none for the type.
    return QIcon::fromTheme(type.iconName(), QFileIconProvider::icon(QAbstractFileIconProvider::File));
}

QString FileIconsByName::type(const QFileInfo& info) const
{
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QMimeType type = m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

} // namespace tk::server
