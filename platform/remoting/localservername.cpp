/*
 * Builds the name from the program's base name cut to 24 characters, the real user id, and 16 hex
 * digits of a SHA-256 of its path.
 */
#include "platform/remoting/localservername.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <unistd.h>

namespace tk::remoting {

QString localServerName(const QString& programPath)
{
    const QFileInfo info(programPath);
    // The canonical path is empty when the file does not exist, so the absolute path is used
    // instead.
    QString path = info.canonicalFilePath();
    if (path.isEmpty())
        path = info.absoluteFilePath();
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("taskarion-%1-%2-%3")
        .arg(info.completeBaseName().left(24))
        .arg(::getuid())
        .arg(QString::fromLatin1(digest));
}

} // namespace tk::remoting
