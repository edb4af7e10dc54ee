#pragma once

#include <QByteArray>
#include <QString>

namespace tk::client {

// What the publisher's settings file "siteconfig.ini" announces in its section Taskarion.
struct SiteConfig
{
    QString wsc; // the newest version
    QString url; // the page to fetch it from
};

// Reads an INI text as the Windows profile reader does: section and key names without regard to
// case, blanks around names and values dropped, the first of repeated keys wins. A missing section
// or key reads as empty text; so does everything in a text that is no INI file at all.
SiteConfig readSiteConfig(const QByteArray& ini);

// The same from a file, of which at most maxSize bytes are read.
SiteConfig readSiteConfigFile(const QString& path, qint64 maxSize);

} // namespace tk::client
