/*
 * Turns an exception that escaped a handler into a CrashReport, writes it as a text file and tells
 * the user. describeException rethrows the exception_ptr to read its message and type. reportCrash
 * writes the file only in CrashReport mode, then hands the report to tellUser, directly on the
 * main thread or queued to it from a worker. The mode and the folder live in one mutex-guarded
 * static that the setters and getters share.
 */
#include "platform/ui/crashreport.h"
#include "platform/ui/applicationtitle.h"

#include "platform/ui/messagebox.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <typeinfo>
#if defined(__GNUG__)
#include <cstdlib>
#include <cxxabi.h>
#endif

namespace tk::ui {

namespace {

struct Settings
{
    QMutex mutex;
    QString folder;
    ExceptionReporting mode = ExceptionReporting::CrashReport;
};

Settings& settings()
{
    static Settings s;
    return s;
}

QString typeName(const std::exception& e)
{
    const char* raw = typeid(e).name();
#if defined(__GNUG__)
    // On GCC-compatible compilers the mangled typeid name is demangled; the buffer __cxa_demangle
    // allocates is freed with std::free, and the raw name is kept on failure.
    int status = 0;
    char* readable = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    if (status == 0 && readable) {
        QString name = QString::fromLatin1(readable);
        std::free(readable);
        return name;
    }
#endif
    return QString::fromLatin1(raw);
}

QString reportText(const CrashReport& report)
{
    QString text;
    text += QStringLiteral("Program: %1\n").arg(QCoreApplication::applicationFilePath());
    text += QStringLiteral("Version: %1\n").arg(QCoreApplication::applicationVersion());
    text += QStringLiteral("Time: %1\n").arg(report.time.toString(Qt::ISODateWithMs));
    // A report made before the application object exists counts as coming from the main thread.
    text += QStringLiteral("Thread: %1\n")
                .arg(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread()
                         ? QStringLiteral("main")
                         : QStringLiteral("worker"));
    text += QStringLiteral("Place: %1\n").arg(report.place.isEmpty() ? QStringLiteral("unknown") : report.place);
    text += QStringLiteral("Exception: %1\n").arg(report.exceptionType);
    text += QStringLiteral("Message: %1\n").arg(report.message);
    return text;
}

// Exceptions thrown again and again (a timer, a repaint) must not pile up dialogs: while one
// report is on screen, later ones are only written to their files.
QAtomicInteger<int> dialogsOpen;

void tellUser(const CrashReport& report, const QString& file)
{
    if (exceptionReporting() == ExceptionReporting::PlainErrorBox) {
        showPlainError(report.message);
        return;
    }
    // Only the caller that turns 0 into 1 shows a dialog; a report that comes while one is open
    // returns here, its file already written.
    if (!dialogsOpen.testAndSetOrdered(0, 1))
        return;
    QString text = report.message;
    text += file.isEmpty()
        ? QStringLiteral("\n\nThe error report could not be written to %1.")
              .arg(QDir::toNativeSeparators(crashReportFolder()))
        : QStringLiteral("\n\nThe error report was written to %1.").arg(QDir::toNativeSeparators(file));
    askUser(
        MessageRequest{MessageStyle::CrashReport, MessageType::Error, text, applicationTitle(), MessageButtons::Ok});
    dialogsOpen.storeRelease(0);
}

} // namespace

void setExceptionReporting(ExceptionReporting mode)
{
    QMutexLocker lock(&settings().mutex);
    settings().mode = mode;
}

ExceptionReporting exceptionReporting()
{
    QMutexLocker lock(&settings().mutex);
    return settings().mode;
}

void setCrashReportFolder(const QString& folder)
{
    QMutexLocker lock(&settings().mutex);
    settings().folder = folder;
}

QString crashReportFolder()
{
    {
        // The lock covers only the check, so it is released before the standard path is looked up.
        QMutexLocker lock(&settings().mutex);
        if (!settings().folder.isEmpty())
            return settings().folder;
    }
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/crash-reports");
}

CrashReport describeException(const std::exception_ptr& error, const QString& place)
{
    CrashReport report;
    report.place = place;
    report.time = QDateTime::currentDateTime();
    // Rethrowing is the way to read what an exception_ptr holds; anything not derived from
    // std::exception gets fixed texts.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        report.message = QString::fromUtf8(e.what());
        report.exceptionType = typeName(e);
    } catch (...) {
        report.message = QStringLiteral("Unknown exception");
        report.exceptionType = QStringLiteral("unknown");
    }
    return report;
}

QString writeCrashReport(const CrashReport& report)
{
    static QAtomicInteger<int> sequence;
    const QString folder = crashReportFolder();
    if (!QDir().mkpath(folder))
        return {};
    // The time to the millisecond, the process id and a counter for this process keep apart two
    // reports made in the same millisecond.
    const QString name = QStringLiteral("crash-%1-%2-%3.txt")
                             .arg(report.time.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                             .arg(QCoreApplication::applicationPid())
                             .arg(sequence.fetchAndAddOrdered(1));
    const QString path = QDir(folder).filePath(name);
    // QSaveFile moves its data into place only on commit, so a failed write leaves no partial
    // file; any failure returns an empty path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(reportText(report).toUtf8());
    return file.commit() ? path : QString();
}

void reportCrash(const CrashReport& report)
{
    const QString file = exceptionReporting() == ExceptionReporting::CrashReport ? writeCrashReport(report) : QString();
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no thread to show the report on, so only the file is
    // written.
    if (!app)
        return;
    if (QThread::currentThread() == app->thread()) {
        tellUser(report, file);
        return;
    }
    // A worker never opens a window; the main thread shows the report when it gets to it.
    QMetaObject::invokeMethod(
        app, [report, file] { tellUser(report, file); }, Qt::QueuedConnection);
}

} // namespace tk::ui
