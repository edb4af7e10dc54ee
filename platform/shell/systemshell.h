#pragma once

#include "platform/shell/shell.h"

namespace tk::shell {

// The shell of the machine the program runs on.
class SystemShell : public Shell
{
public:
    ShellResult startProgram(const ProgramStart& start) override;
    ShellResult openUrl(const QUrl& url) override;
    QList<RunningProcess> runningProcesses() override;
    QString computerName() override;
    ShellResult download(const QUrl& url, const QString& filePath, std::chrono::milliseconds timeLimit,
                         qint64 sizeLimit) override;
};

} // namespace tk::shell
