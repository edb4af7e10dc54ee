/*
 * Parses the publisher's INI text line by line, keeping the wsc and url keys of the Taskarion
 * section and passing over every other line.
 */
#include "client/update/siteconfig.h"

#include <QFile>

namespace tk::client {

namespace {

const QString kSection = QStringLiteral("Taskarion");

} // namespace

SiteConfig readSiteConfig(const QByteArray& ini)
{
    SiteConfig config;
    bool wscSeen = false;
    bool urlSeen = false;
    bool inSection = false;
    for (const QByteArray& rawLine : ini.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        // A header switches the section: "[ taskarion ]" enters it, while "[" with no "]" or "[]"
        // leaves every section.
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            inSection = end > 0 && line.mid(1, end - 1).trimmed().compare(kSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines outside the section, lines with no '=' or one at the very start (no key),
        // and comments beginning with ';'.
        if (!inSection || equals <= 0 || line.startsWith(u';'))
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Only the first wsc and the first url count: "wsc=1" then "WSC=2" leaves wsc at "1".
        if (!wscSeen && key.compare(QLatin1String("wsc"), Qt::CaseInsensitive) == 0) {
            config.wsc = value;
            wscSeen = true;
        } else if (!urlSeen && key.compare(QLatin1String("url"), Qt::CaseInsensitive) == 0) {
            config.url = value;
            urlSeen = true;
        }
    }
    return config;
}

SiteConfig readSiteConfigFile(const QString& path, qint64 maxSize)
{
    QFile file(path);
    // A missing or unreadable file gives empty fields, as does a file without the section.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Bytes past maxSize are never read, so a longer file is parsed only up to there.
    return readSiteConfig(file.read(maxSize));
}

} // namespace tk::client
