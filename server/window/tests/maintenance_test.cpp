// The window's maintenance commands: check and repair, backup settings, backup and restore.
#include "windowfixture.h"

#include "server/testsupport/damage.h"
#include "server/testsupport/otherprogram.h"

#include "server/settings/unt_lib.h"
#include "server/window/form_backupset.h"
#include "server/window/form_chekdb.h"
#include "server/window/form_progress.h"

#include "platform/db/transaction.h"
#include "platform/ui/silentabort.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalSpy>

using namespace tk::server;
using tk::ui::MessageResult;
using tk::ui::MessageStyle;
using tk::ui::testing::clickButton;
using tk::ui::testing::typeText;

namespace {

// Every test here starts with an empty, existing backup folder, stored with a trailing slash after
// the base setup. archives() lists just the .zip file names in it.
class Maintenance : public ServerWindowTest
{
protected:
    QTemporaryDir backups;

    void SetUp() override
    {
        ServerWindowTest::SetUp();
        Write_Backup_Path(backups.path() + '/');
    }

    QStringList archives() const { return QDir(backups.path()).entryList({"*.zip"}, QDir::Files); }
};

// Reads the first menu of the menu bar. The entries, their exact spelling and the trailing
// separator are compared in order.
TEST_F(Maintenance, TheMenuOffersTheCommandsInTheirOrder)
{
    QStringList entries;
    for (QAction* entry : window->menuBar()->actions().constFirst()->menu()->actions())
        entries << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    EXPECT_EQ(window->menuBar()->actions().constFirst()->text(), "Maintenance");
    EXPECT_EQ(entries,
              (QStringList{"Chech and Repair Database", "Backup Settings", "Backup Now", "&Restore Database", "-"}));
}

// withIndexes selects the check form's second radio button; lastPosition is the progress position
// expected when the run is over.
struct CheckCase
{
    const char* name;
    bool withIndexes;
    int lastPosition;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CheckingTheDatabase : public ServerWindowTest, public ::testing::WithParamInterface<CheckCase>
{
};

// OnRepairProgress records whether the progress window was visible at each report and passes the
// position on. Without index reconstruction no report arrives and the position stays 0; with it
// the reports end at 100. The form must stay open after Check Now, and no message box may appear.
TEST_P(CheckingTheDatabase, ShowsTheProgressWindowOnlyWhileTheRunLasts)
{
    TForm_progress& progress = window->Form_progress();
    QList<bool> visibleWhileRebuilding;
    dtm->OnRepairProgress = [&](int p) {
        visibleWhileRebuilding << progress.isVisible();
        progress.setPosition(p);
    };
    bool stayedOpen = false;
    tk::ui::ScopedModalHandler handler([&](QDialog& form) {
        EXPECT_EQ(form.windowTitle(), "Checking Database");
        // The first radio button must be checked when the form opens; the second is set only in
        // the index case.
        EXPECT_TRUE(form.findChild<QRadioButton*>()->isChecked()) << "without index reconstruction at first";
        if (GetParam().withIndexes)
            form.findChildren<QRadioButton*>().at(1)->setChecked(true);
        clickButton(form, "Check Now");
        stayedOpen = form.isVisible();
        clickButton(form, "&Close");
    });
    window->ShowCheckDatabase();

    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.position(), GetParam().lastPosition);
    EXPECT_EQ(visibleWhileRebuilding.isEmpty(), !GetParam().withIndexes);
    EXPECT_FALSE(visibleWhileRebuilding.contains(false));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modes, CheckingTheDatabase,
                         ::testing::Values(CheckCase{"WithoutIndexReconstruction", false, 0},
                                           CheckCase{"WithIndexReconstruction", true, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the contracts table dropped, the run must end in exactly one crash-report box, and the
// progress window must be hidden again afterwards.
TEST_F(ServerWindowTest, ARunEndedByAFailureIsReportedAndTakesTheProgressWindowDown)
{
    db().execute("drop table contracts");
    tk::ui::ScopedModalHandler handler([&](QDialog& form) {
        clickButton(form, "Check Now");
        clickButton(form, "&Close");
    });
    window->ShowCheckDatabase();
    EXPECT_EQ(boxes.boxesOf(MessageStyle::CrashReport).size(), 1);
    EXPECT_FALSE(window->Form_progress().isVisible());
}

TEST_F(ServerWindowTest, ATableThatLostRowsIsShownInWarningsAndTheRunGoesOn)
{
    const QString file = db().settings().databaseFile;
    // A row for the damage to take away.
    db().execute(QStringLiteral("insert into categopart select 1%1")
                     .arg(QString(",null").repeated(db().columns("categopart").size() - 1)));
    // The window and data module are destroyed before damage::rows edits the file and rebuilt
    // after it. The window goes first because it is built on *dtm.
    window.reset();
    dtm.reset();
    damage::rows(file, "categopart");
    dtm = std::make_unique<Tdtm_geral>();
    window = std::make_unique<TForm_principal>(*dtm);
    tk::ui::ScopedModalHandler handler([&](QDialog& form) {
        clickButton(form, "Check Now");
        clickButton(form, "&Close");
    });
    window->ShowCheckDatabase();

    // Exactly two themed warnings must appear, one telling how many rows were lost and one
    // compared verbatim with the text that names the table.
    const auto shown = boxes.boxes();
    ASSERT_EQ(shown.size(), 2) << "the other tables were checked on without a failure";
    for (const auto& box : shown) {
        EXPECT_EQ(box.style, MessageStyle::Themed);
        EXPECT_EQ(box.type, tk::ui::MessageType::Warning);
    }
    EXPECT_EQ(shown[0].text,
              "Table categopart was rebuilt from the rows that could still be read; 1 row(s) could "
              "not be read and are lost.");
    EXPECT_EQ(shown[1].text, "Mensagem(880000004)categopart!\rMensagem(880000005)");
}

// Dropping a table must free its pages, which fails on a page whose header is damaged: the run
// rebuilds the table all the same, tells what was lost, and leaves the database whole.
TEST_F(ServerWindowTest, ATableWithADamagedPageHeaderIsRebuiltWithoutACrashReport)
{
    // A thousand rows with 120-character descriptions are written in one transaction, so the items
    // table spans many pages and a leaf page exists for the damage.
    const QString file = db().settings().databaseFile;
    {
        tk::db::Transaction tx(db());
        for (int n = 1; n <= 1000; ++n)
            db().execute(QStringLiteral("insert into items (C_CodOrder, C_SeqItem, C_Description) values (%1, 1, "
                                        "'item %1 %2')")
                             .arg(n)
                             .arg(QString(120, u'x')));
        tx.commit();
    }
    window.reset();
    dtm.reset();
    // hit.rowsBelow is the number of rows under the damaged page. Both the lost count in the
    // warning and the remaining row count derive from it: 40 rows below would leave 960.
    const damage::DamagedPage hit = damage::pageHeader(file, "items", "leaf", 17);
    dtm = std::make_unique<Tdtm_geral>();
    window = std::make_unique<TForm_principal>(*dtm);
    // Reopened as the fixture's SetUp does after building its data module.
    dtm->cds_pcs.open();
    tk::ui::ScopedModalHandler handler([&](QDialog& form) {
        clickButton(form, "Check Now");
        clickButton(form, "&Close");
    });
    window->ShowCheckDatabase();

    EXPECT_TRUE(boxes.boxesOf(MessageStyle::CrashReport).isEmpty());
    EXPECT_EQ(boxes.texts(),
              (QStringList{QStringLiteral("Table items was rebuilt from the rows that could still be "
                                          "read; %1 row(s) could not be read and are lost.")
                               .arg(hit.rowsBelow),
                           "Mensagem(880000004)items!\rMensagem(880000005)"}));
    EXPECT_EQ(scalar(db(), "select count(*) from items").toInt(), 1000 - hit.rowsBelow);
    // SQLite's integrity_check answers "ok" only when the rebuilt file is whole.
    EXPECT_EQ(scalar(db(), "PRAGMA integrity_check").toString(), "ok");
}

TEST_F(Maintenance, SettingsShowTheStoredFolderAndOkStoresTheTextAsTyped)
{
    // Stored without a trailing separator just before the form opens. The form must show it as
    // stored, and the text typed and confirmed with Ok is stored unchanged.
    Write_Backup_Path("/srv/typed");
    tk::ui::ScopedModalHandler handler([&](QDialog& form) {
        EXPECT_EQ(form.windowTitle(), "Backup Settings ");
        QLineEdit* folder = static_cast<TForm_backupset&>(form).folderEdit();
        EXPECT_EQ(folder->text(), "/srv/typed");
        folder->clear();
        typeText(*folder, "/srv/backups");
        clickButton(form, "&Ok");
    });
    window->ShowBackupSettings();
    EXPECT_EQ(Read_Backup_Path(), "/srv/backups") << "stored without a separator added";
}

TEST_F(Maintenance, AChosenFolderGetsItsTrailingSeparatorAndACancelledChoiceChangesNothing)
{
    QTemporaryDir chosen;
    bool cancelNext = true;
    QString afterCancel;
    // One handler serves the settings form and the folder dialogs its "..." button opens. The
    // first dialog is rejected, which must leave the field at the path SetUp stored. The second is
    // accepted on the chosen folder, which is then stored with '/' appended.
    tk::ui::ScopedModalHandler handler([&](QDialog& dialog) {
        if (auto* folders = qobject_cast<QFileDialog*>(&dialog)) {
            if (cancelNext)
                folders->reject();
            else {
                folders->setDirectory(chosen.path());
                static_cast<QDialog*>(folders)->accept(); // as the dialog's own button does
            }
            return;
        }
        auto& form = static_cast<TForm_backupset&>(dialog);
        clickButton(form, "...");
        afterCancel = form.folderEdit()->text();
        cancelNext = false;
        clickButton(form, "...");
        clickButton(form, "&Ok");
    });
    window->ShowBackupSettings();
    EXPECT_EQ(afterCancel, backups.path() + '/');
    EXPECT_EQ(Read_Backup_Path(), chosen.path() + '/');
    EXPECT_TRUE(boxes.boxes().isEmpty()) << "a cancelled choice says nothing";
}

TEST_F(Maintenance, ClosingTheSettingsWithTheWindowButtonStoresNothing)
{
    // The typed text is dropped when the form is closed by close() rather than by a button, so the
    // path SetUp stored remains.
    tk::ui::ScopedModalHandler handler([&](QDialog& form) {
        typeText(*static_cast<TForm_backupset&>(form).folderEdit(), "more");
        form.close();
    });
    window->ShowBackupSettings();
    EXPECT_EQ(Read_Backup_Path(), backups.path() + '/');
}

TEST_F(Maintenance, ASettingsWriteTheRegistryRefusesIsReportedAndTheFormStaysOpen)
{
    bool stayedOpen = false;
    tk::ui::ScopedModalHandler handler([&](QDialog& form) {
        // The registry file is made read-only after the form opened, so Ok's write fails. That
        // failure shows as one crash report naming Caminho_backup, while the form stays visible
        // until the handler closes it.
        ASSERT_TRUE(QFile::setPermissions(tk::registry::Registry().storeFile(), QFile::ReadOwner));
        clickButton(form, "&Ok");
        stayedOpen = form.isVisible();
        form.close();
    });
    window->ShowBackupSettings();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.boxesOf(MessageStyle::CrashReport).size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.contains("Failed to set data for 'Caminho_backup'"));
}

TEST_F(Maintenance, BackupNowWritesAnArchiveAndARefusedOneSaysWhy)
{
    // The archive name comes from the fixture's fixed clock, so it is known exactly. A path to a
    // folder that does not exist then gives one warning saying so and ends the command with
    // SilentAbort.
    window->BackupNow();
    EXPECT_EQ(archives(), QStringList{"TKBackup_20240506_070809.zip"});
    EXPECT_TRUE(boxes.boxes().isEmpty()) << "a backup shows nothing";

    Write_Backup_Path(backups.filePath("gone") + '/');
    EXPECT_THROW(window->BackupNow(), tk::ui::SilentAbort);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].type, tk::ui::MessageType::Warning);
    EXPECT_TRUE(boxes.boxes()[0].text.contains("does not exist"));
}

// How the operator answers the restore's file dialog and question.
enum class Answer { CancelTheDialog, No, Yes };

// asked is whether the restore question must appear; restored is whether the table must afterwards
// hold only the row in the backup.
struct RestoreCase
{
    const char* name;
    Answer answer;
    bool asked;
    bool restored;
};

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class RestoringFromTheMenu : public Maintenance, public ::testing::WithParamInterface<RestoreCase>
{
};

TEST_P(RestoringFromTheMenu, AsksFirstAndRestoresOnlyOnYes)
{
    // The backup is taken with one computer and a second is added afterwards, so the table tells a
    // restore (only IN-THE-BACKUP) from none. A cancelled dialog ends quietly, No ends with
    // SilentAbort, and Yes restores.
    insertComputers({"IN-THE-BACKUP"});
    window->BackupNow();
    insertComputers({"ADDED-AFTER"});
    const QString archive = backups.filePath(archives().constFirst());

    QString startFolder, filter;
    tk::ui::ScopedModalHandler handler([&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        startFolder = files.directory().absolutePath();
        filter = files.nameFilters().join(';');
        if (GetParam().answer == Answer::CancelTheDialog) {
            files.reject();
            return;
        }
        files.selectFile(archive);
        static_cast<QDialog&>(files).accept();
    });
    // Queued in every case; after a cancelled dialog it is never read.
    boxes.queueAnswer(GetParam().answer == Answer::Yes ? MessageResult::Yes : MessageResult::No);
    bool aborted = false;
    try {
        window->Choose_And_Restore();
    } catch (const tk::ui::SilentAbort&) {
        aborted = true;
    }

    EXPECT_EQ(startFolder, QDir(backups.path()).absolutePath()) << "the dialog starts in the backup folder";
    EXPECT_EQ(filter, "Zip File (*.zip)");
    EXPECT_EQ(boxes.texts(), GetParam().asked ? QStringList{"Are you sure to restore database ?"} : QStringList{});
    EXPECT_EQ(aborted, GetParam().answer == Answer::No);
    EXPECT_EQ(computers(),
              GetParam().restored ? QStringList{"1|IN-THE-BACKUP"} : (QStringList{"1|IN-THE-BACKUP", "2|ADDED-AFTER"}));
}

INSTANTIATE_TEST_SUITE_P(Answers, RestoringFromTheMenu,
                         ::testing::Values(RestoreCase{"DialogCancelled", Answer::CancelTheDialog, false, false},
                                           RestoreCase{"No", Answer::No, true, false},
                                           RestoreCase{"Yes", Answer::Yes, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Maintenance, AnArchiveThatIsNoBackupIsRefusedWithAWarning)
{
    // The file has a .zip name but plain text content. After Yes, the second box must be a themed
    // warning naming the file, and the command ends with SilentAbort.
    const QString foreign = backups.filePath("not-a-backup.zip");
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no zip archive");
    f.close();
    tk::ui::ScopedModalHandler handler([&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        files.selectFile(foreign);
        static_cast<QDialog&>(files).accept();
    });
    boxes.queueAnswer(MessageResult::Yes);
    EXPECT_THROW(window->Choose_And_Restore(), tk::ui::SilentAbort);
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[1].type, tk::ui::MessageType::Warning);
    EXPECT_EQ(boxes.boxes()[1].style, MessageStyle::Themed);
    EXPECT_TRUE(boxes.boxes()[1].text.contains("not-a-backup.zip")) << boxes.boxes()[1].text.toStdString();
}

// The live database picked in the restore dialog is refused before anything opens it, so that the
// server keeps its hold on it and no commit is lost when another program opens and closes it.
TEST_F(Maintenance, ChoosingTheLiveDatabaseToRestoreIsRefusedWithAWarning)
{
    insertComputers({"RECEPTION"});
    // The live database file itself is picked and Yes is queued. The second box must name it as
    // the database in use, and no crash report may be written.
    const QString live = dtm->dtb_geral().settings().databaseFile;
    tk::ui::ScopedModalHandler handler([&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        files.selectFile(live);
        static_cast<QDialog&>(files).accept();
    });
    boxes.queueAnswer(MessageResult::Yes);
    EXPECT_THROW(window->Choose_And_Restore(), tk::ui::SilentAbort);
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[1].type, tk::ui::MessageType::Warning);
    EXPECT_TRUE(boxes.boxes()[1].text.contains("the database this server is using"))
        << boxes.boxes()[1].text.toStdString();
    EXPECT_TRUE(crashReports().isEmpty());

    // The helper gets the live file, an insert of WORKSHOP and a teardown that destroys window
    // before dtm. The expected names keep both the earlier row and WORKSHOP.
    EXPECT_EQ(computersStoredPastAnotherProgram(
                  live, [&] { insertComputers({"WORKSHOP"}); },
                  [&] {
                      window.reset();
                      dtm.reset();
                  }),
              (QStringList{"RECEPTION", "WORKSHOP"}));
}

// The file dialogs of the server window, which the operator may point at the data folder.
enum class FolderDialog { Restore, BackupFolder };

// Gives each parameter a readable name, which the instantiation also uses as the test name suffix.
void PrintTo(FolderDialog d, std::ostream* os) { *os << (d == FolderDialog::Restore ? "Restore" : "BackupFolder"); }

class BrowsingTheDataFolder : public Maintenance, public ::testing::WithParamInterface<FolderDialog>
{
};

// Listing the live database in a file dialog must not open it outside SQLite: closing such a handle
// drops the locks that tell other programs the database is in use.
TEST_P(BrowsingTheDataFolder, LeavesTheServersHoldOnTheDatabase)
{
    // For BackupFolder the settings form opens the folder dialog through "..." and is rejected
    // once it returns. For Restore the file dialog opens directly. Either way the dialog is
    // pointed at the data folder and held until its model reports that folder loaded.
    insertComputers({"RECEPTION"});
    const QString dataFolder = QDir(data.path()).absolutePath();
    bool listed = false;
    tk::ui::ScopedModalHandler handler([&](QDialog& dialog) {
        if (auto* form = qobject_cast<TForm_backupset*>(&dialog)) {
            clickButton(*form, "...");
            form->reject();
            return;
        }
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        auto* model = files.findChild<QFileSystemModel*>();
        ASSERT_TRUE(model);
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        files.setDirectory(dataFolder);
        // Takes directoryLoaded signals as they arrive, waiting up to 60 seconds for each next
        // one, until one names the data folder. Signals for other folders are dropped, and a wait
        // that times out ends the loop with listed false.
        while (!listed && (!loaded.isEmpty() || loaded.wait(60000)))
            listed = loaded.takeFirst().value(0).toString() == dataFolder;
        files.reject();
    });
    // A rejected restore dialog returns without an exception, as in the DialogCancelled restore
    // case, so the call needs no try.
    if (GetParam() == FolderDialog::Restore)
        window->Choose_And_Restore();
    else
        window->ShowBackupSettings();
    ASSERT_TRUE(listed) << "the dialog listed the data folder";

    // The computers stored with the server's hold kept through another program's access must still
    // include WORKSHOP, inserted after the dialog had listed the folder.
    EXPECT_EQ(computersStoredPastAnotherProgram(
                  dtm->dtb_geral().settings().databaseFile, [&] { insertComputers({"WORKSHOP"}); },
                  [&] {
                      window.reset();
                      dtm.reset();
                  }),
              (QStringList{"RECEPTION", "WORKSHOP"}));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, BrowsingTheDataFolder,
                         ::testing::Values(FolderDialog::Restore, FolderDialog::BackupFolder),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

} // namespace
