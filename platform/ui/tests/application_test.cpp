#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ApplicationObject, ExceptionsEscapingHandlersEndOnlyTheirEvent)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess probe;
    // An exception that crosses Qt's own frames (built without exception support) skips their
    // clean-up; that is why every slot runs under guarded(). The last net is tested for what the
    // user sees, not for those lost bytes.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(UI_NOTIFY_PROBE), {folder.path()});
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    SCOPED_TRACE(out.toStdString() + probe.readAllStandardError().toStdString());

    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(out.split('\n', Qt::SkipEmptyParts),
              (QStringList{"dialog: posted event failed", "dialog: clicked slot failed", "alive"}));

    const QStringList files = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2);
    QString reports;
    for (const QString& name : files) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        reports += QString::fromUtf8(file.readAll());
    }
    // The place names the widget and the event that failed.
    EXPECT_TRUE(reports.contains("Place: QPushButton \"btn_backup\" (MouseButtonRelease)"));
    EXPECT_TRUE(reports.contains("Message: clicked slot failed"));
    EXPECT_TRUE(reports.contains("Message: posted event failed"));
}

} // namespace
