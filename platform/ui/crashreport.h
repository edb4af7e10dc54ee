#pragma once

#include <QDateTime>
#include <QString>
#include <exception>

namespace tk::ui {

// How a program reports exceptions that no handler caught: the two main programs write a crash
// report and show it; the small tools show the message in the platform's plain error box.
enum class ExceptionReporting { CrashReport, PlainErrorBox };

void setExceptionReporting(ExceptionReporting mode);
ExceptionReporting exceptionReporting();

// Folder of the report files: the user's application data folder unless set (tests set it).
void setCrashReportFolder(const QString& folder);
QString crashReportFolder();

struct CrashReport
{
    QString message;
    QString exceptionType;
    QString place; // where the exception escaped, when known
    QDateTime time;
};

// Describes the exception held by error (its message and type).
CrashReport describeException(const std::exception_ptr& error, const QString& place);

// Writes the report to a new file in the report folder; returns its path, or empty when the
// file could not be written.
QString writeCrashReport(const CrashReport& report);

// Reports an exception that reached the end of an event: writes the file and tells the user.
// Safe to call from any thread; the dialog is always shown on the main thread.
void reportCrash(const CrashReport& report);

} // namespace tk::ui
