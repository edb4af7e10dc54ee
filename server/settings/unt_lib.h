#pragma once

#include <QString>

namespace tk::server {

// The server's registry settings under HKEY_LOCAL_MACHINE\Software\Taskarion. Each call reads the
// registry afresh; nothing is cached.

// The data folder ("Path"); empty when missing or when the key cannot be opened.
QString Read_Data_Path();
// The backup folder ("Caminho_backup"); empty when missing or when the key cannot be opened.
QString Read_Backup_Path();
// Stores the text unchanged; a refused write (also a key that cannot be opened) raises
// "Failed to set data for 'Caminho_backup'".
void Write_Backup_Path(const QString& path);
// "ForceChange" as a REG_DWORD, non-zero is true; missing or of another kind raises the registry
// error naming it; false when the key cannot be opened.
bool Read_Force_Change();
// Puts "0" in front of text until it is width characters long; width is a decimal number as text.
QString Pad_Zeros(const QString& width, const QString& text);

// What a database session needs before it connects: the data folder, its private "temp" folder
// (created when missing), and whether writes are forced to disk.
struct PreparedDatabase
{
    QString folder;
    QString privateFolder;
    bool forcedFlush = false;
};

// Runs before every database connect. Throws the registry error of "ForceChange" (so the connect
// fails) and refuses an empty data folder rather than working at the file-system root.
PreparedDatabase Prepare_Database();

} // namespace tk::server
