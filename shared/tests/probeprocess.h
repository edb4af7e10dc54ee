#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One running instance_probe, read line by line.
class ProbeProcess
{
public:
    ProbeProcess(const QString& program, const QString& folder, int maxInstances);
    ~ProbeProcess();

    // The next line the probe prints (empty when none comes in time).
    QString nextLine(int timeoutMs = 20000);
    // Reads lines until one starts with prefix; returns it, or empty.
    QString waitFor(const QString& prefix, int timeoutMs = 20000);
    QStringList linesSoFar();

    void quit();
    void killHard();
    bool waitForEnd(int timeoutMs = 20000);
    int exitCode() const { return m_process.exitCode(); }

private:
    QProcess m_process;
    QStringList m_pending;
    QString m_partial;
    void takeOutput();
};
