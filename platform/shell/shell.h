#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <optional>

namespace tk::shell {

struct ShellResult
{
    bool ok = false;
    QString error; // why it failed, fit to show to the user

    static ShellResult success() { return {true, {}}; }
    static ShellResult failure(QString why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

struct ProgramStart
{
    QString program;
    QStringList arguments;
    QString workingFolder; // empty: this process's current folder
    bool operator==(const ProgramStart&) const = default;
};

struct RunningProcess
{
    qint64 pid = 0;
    QString programPath;
    bool operator==(const RunningProcess&) const = default;
};

// What the programs ask of the operating system and the desktop. The programs reach it only through
// shell(), so a test can put a recording stand-in in its place (ScopedShell).
class Shell
{
public:
    virtual ~Shell() = default;

    // Starts a program directly, detached from this process: no command shell sees the arguments.
    virtual ShellResult startProgram(const ProgramStart& start) = 0;
    // Hands a document (file URL) or a web address to the desktop's handler for it.
    virtual ShellResult openUrl(const QUrl& url) = 0;
    // Every running process whose program file can be read, with its full path.
    virtual QList<RunningProcess> runningProcesses() = 0;
    virtual QString computerName() = 0;
    // Fetches url into filePath and blocks until done, failed, timeLimit passed or more than sizeLimit
    // bytes came (downloadFile).
    virtual ShellResult download(const QUrl& url, const QString& filePath, std::chrono::milliseconds timeLimit,
                                 qint64 sizeLimit) = 0;
};

// The shell in use: the system's own unless a ScopedShell installed another. Safe from any thread.
Shell& shell();

// Puts replacement in place of the shell for its lifetime, then restores the previous one.
class ScopedShell
{
public:
    explicit ScopedShell(Shell& replacement);
    ~ScopedShell();
    ScopedShell(const ScopedShell&) = delete;
    ScopedShell& operator=(const ScopedShell&) = delete;

private:
    Shell* m_previous;
};

// Opens a local document (a relative path is taken from the current folder).
ShellResult openDocument(const QString& path);

// True when the program path of a running process, upper-cased, contains programName upper-cased:
// "TkSocket" finds /opt/taskarion/TkSocket wherever it is installed.
bool isProcessRunning(const QString& programName);

// The first running process other than this one whose program is programFile: the same full path
// when programFile has a folder part, else the same file name.
std::optional<RunningProcess> findProcessByProgramFile(const QString& programFile);

} // namespace tk::shell
