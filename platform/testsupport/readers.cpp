#include "platform/testsupport/readers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace tk::testing {

namespace {

constexpr int kOfficeTimeoutMs = 180000;
constexpr int kToolTimeoutMs = 60000;

QByteArray run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
}

} // namespace

bool haveProgram(const QString& name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

QString officeConvert(const QString& file, const QString& format, const QString& outDir)
{
    // A profile of its own per test process: two suites never share one, and this process
    // converts one file at a time.
    static QTemporaryDir profile;
    const QFileInfo info(file);
    const QString converted = QDir(outDir).filePath(info.completeBaseName() + QLatin1Char('.') + format);
    QFile::remove(converted);
    run(QStringLiteral("soffice"),
        {QStringLiteral("--headless"), QStringLiteral("--norestore"),
         QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
         QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir, info.absoluteFilePath()},
        kOfficeTimeoutMs);
    return QFileInfo::exists(converted) ? converted : QString();
}

QString pdfText(const QString& pdf)
{
    return QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, kToolTimeoutMs));
}

QMap<QString, QString> pdfInfo(const QString& pdf)
{
    QMap<QString, QString> fields;
    const QString out = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}, kToolTimeoutMs));
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            fields.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return fields;
}

QSizeF pdfPageSize(const QString& pdf)
{
    static const QRegularExpression size(QStringLiteral("^([\\d.]+) x ([\\d.]+) pts"));
    const QMap<QString, QString> info = pdfInfo(pdf);
    const auto match = size.match(info.value(QStringLiteral("Page size")));
    if (!match.hasMatch())
        return {};
    QSizeF points(match.captured(1).toDouble(), match.captured(2).toDouble());
    // A page turned by its rotation shows its other side as its width.
    if (info.value(QStringLiteral("Page rot")).toInt() % 180 != 0)
        points.transpose();
    return points;
}

} // namespace tk::testing
