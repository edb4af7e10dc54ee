#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tk::archive::testing {

struct ToolRun
{
    int exitCode = -1;
    QByteArray output;
};

// Runs a command-line tool (unzip, zip) to completion and returns its standard output.
ToolRun runTool(const QString& program, const QStringList& arguments, const QByteArray& input = {});

void writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);
// The permission bits of a file (0600 for owner read and write).
int unixMode(const QString& path);

// Every file and folder below folder, hidden ones included, with the files' content: compared before
// and after an operation, it shows that nothing was added, removed or changed.
QMap<QString, QByteArray> folderState(const QString& folder);

struct RawEntry
{
    QByteArray name;
    QByteArray content;
    bool directory = false;
    bool stored = false; // kept uncompressed, so a test can find and damage its bytes
};

// Builds an archive with libzip exactly as given: any name, also the ones the layer refuses to write.
void buildZip(const QString& path, const QList<RawEntry>& entries, const QByteArray& comment = {});

} // namespace tk::archive::testing
