/*
 * Helpers for the archive tests: running a command-line tool, reading and writing files, reading
 * permission bits, recording a folder tree, and building archives with libzip. Writing helpers
 * report failure through gtest assertions inside the helper, while readers return markers instead
 * of failing.
 */
#include "ziptesttools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

namespace tk::archive::testing {

ToolRun runTool(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        ADD_FAILURE() << "could not start " << program.toStdString();
    // The input is written and the channel closed, so a tool reading standard input sees its end.
    process.write(input);
    process.closeWriteChannel();
    // Waits at most 60 seconds; a crashed tool yields exit code -1.
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput()};
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // ASSERT_ in a void function returns from it, and the calling test goes on marked failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

int unixMode(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type.
    return static_cast<int>(info.st_mode & 07777);
}

QMap<QString, QByteArray> folderState(const QString& folder)
{
    QMap<QString, QByteArray> state;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        state.insert(root.relativeFilePath(info.filePath()),
                     info.isDir() ? QByteArray("<folder>") : readFile(info.filePath()));
    }
    return state;
}

void buildZip(const QString& path, const QList<RawEntry>& entries, const QByteArray& comment)
{
    int error = 0;
    // ZIP_TRUNCATE replaces any archive already at the path.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const RawEntry& entry : entries) {
        zip_int64_t index = -1;
        if (entry.directory) {
            // ZIP_FL_ENC_RAW keeps the name bytes exactly as given, so names the reader must
            // refuse can be written.
            index = zip_dir_add(zip, entry.name.constData(), ZIP_FL_ENC_RAW);
        } else {
            zip_source_t* source =
                zip_source_buffer(zip, entry.content.constData(), static_cast<zip_uint64_t>(entry.content.size()), 0);
            index = zip_file_add(zip, entry.name.constData(), source, ZIP_FL_ENC_RAW);
            if (index >= 0 && entry.stored)
                zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        ASSERT_GE(index, 0) << entry.name.toStdString() << ": " << zip_strerror(zip);
    }
    if (!comment.isEmpty())
        zip_set_archive_comment(zip, comment.constData(), static_cast<zip_uint16_t>(comment.size()));
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

} // namespace tk::archive::testing
