#pragma once

// Small helpers around libzip shared by the writer and the reader; not part of the layer's interface.

#include <QString>
#include <memory>
#include <zip.h>

namespace tk::archive::detail {

struct ZipDiscard
{
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
// An open archive that is thrown away unless it is closed (and so written) explicitly.
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

QString zipErrorText(int code);
QString zipErrorText(zip_t* zip);

// Flushes a file's data to the disk, so that a rename that follows never exposes a half-written file
// after a power loss. False when the file cannot be opened or synced.
bool syncFile(const QString& path);
bool syncFolder(const QString& path);

// Owner read and write only: backups and restored data carry the database.
bool restrictToOwner(const QString& path);

} // namespace tk::archive::detail
