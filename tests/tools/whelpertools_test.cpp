/*
 * Drives the Helper Tools window through its fixture and checks its backup page: creating,
 * listing, replacing, restoring and removing dated backup folders under the backup location, and
 * choosing that location. Each test first builds its files, using MakeBackup for backup folders
 * and Live for paths of the live server files, then calls OpenWindow, then acts through clicks and
 * menu triggers. Answers for the input dialog, the folder chooser and the yes/no questions are
 * queued before the click that asks for them. Results are read back from the file tree, the list
 * rows, the status label, the INI file and the recorded message boxes.
 */
#include "tools/helper_tools_fixture.h"

#include "core/ini.h"
#include "core/settings_load.h"
#include "support/fake_server.h"
#include "support/text_fit.h"
#include "support/widget_input.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/pages.h"
#include "ui/controls/toolbar.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QMenu>

#include <unistd.h>

#include <functional>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

const QString kRestoreQuestion = QStringLiteral(
    "Are you completely sure you want to replace your current\r\nserver data with this backup? You can select what "
    "you would\r\nlike to restore by using the > arrow button.\r\n\r\nContinue with restoration?");

class HelperTools : public HelperToolsTest {
protected:
    // Concatenates without adding a separator, so it relies on ServerDataDirectory ending in one.
    QString Live(const QString& name) const { return ServerDataDirectory + name; }
    // A backup folder of the test's own making.
    QString MakeBackup(const QString& folderName, const QByteArray& accounts, const QByteArray& players) {
        // The returned path ends in '/', so callers append file or folder names to it directly, as
        // with "live-link" and "inner" below.
        const QString folder = location + folderName + u'/';
        QDir().mkpath(folder);
        // Only a null QByteArray, such as QByteArray(), leaves that file out, which makes an
        // incomplete backup. An empty but non-null array would still write an empty file.
        if (!accounts.isNull()) WriteFile(folder + kBackupAccountsName, accounts);
        if (!players.isNull()) WriteFile(folder + kBackupPlayersName, players);
        return folder;
    }
    // Compares against the fixture's original live contents. It is used after every action that
    // must not restore anything.
    void ExpectLiveUntouched() {
        EXPECT_EQ(ReadFile(Live(kBackupAccountsName)), kLiveAccounts);
        EXPECT_EQ(ReadFile(Live(kBackupPlayersName)), kLivePlayers);
    }
    // The Yes must be queued before the click, because the question is asked during the click.
    void Restore(int row) {
        ClickRow(row);
        questions.Answer(true);
        Click(window->cmdRestoreBackup);
    }
};

TEST_F(HelperTools, FrameBackupPageAndStartState) {
    OpenWindow();
    EXPECT_EQ(window->windowTitle(), "Velkor: Helper Tools");
    EXPECT_EQ(wHelperTools::Instance(), window.get());
    EXPECT_EQ(window->labStatus->text(), "Waiting ..");
    EXPECT_EQ(window->cmdCloseWindow->Caption(), "Close window");
    EXPECT_EQ(window->cmdCloseWindow->toolTip(), "Close the window..");
    // Toolbar buttons are counted from 1. A Value of 1 marks the pressed button, that is, the page
    // in front.
    ASSERT_EQ(window->tbrMain->Count(), 2);
    EXPECT_EQ(window->tbrMain->Button(1)->Key(), "_backup");
    EXPECT_EQ(window->tbrMain->Button(1)->Caption(), "Backup      ");
    EXPECT_EQ(window->tbrMain->Button(2)->Key(), "_registration");
    EXPECT_EQ(window->tbrMain->Button(2)->Caption(), "Registration");
    EXPECT_EQ(window->tbrMain->Button("_backup")->Value(), 1);
    EXPECT_EQ(window->tbrMain->Button("_registration")->Value(), 0);
    EXPECT_EQ(window->imlImages->IndexOf("_backup"), 1);
    EXPECT_EQ(window->imlImages->IndexOf("_registration"), 2);
    // The container indices run opposite to the toolbar order: index 1 holds the backup page and 0
    // the registration page. Pages are matched by Tag, not by index.
    EXPECT_EQ(WidgetTag(window->fraContainer[1]), "_backup");
    EXPECT_EQ(WidgetTag(window->fraContainer[0]), "_registration");
    EXPECT_TRUE(window->fraContainer[1]->isVisible());
    EXPECT_EQ(window->fraBackupDirectory->title(), "Backup && Restore Location");
    EXPECT_EQ(window->fraCurrentBackups->title(), "Current Backups At Above Location");
    EXPECT_EQ(window->fraCurrentBackups->palette().color(QPalette::WindowText), QColor(0, 69, 214));
    EXPECT_EQ(window->txtBackupLocation->Text(), location);
    EXPECT_EQ(window->cmdCreateBackup->Caption(), "Create Backup");
    EXPECT_EQ(window->cmdRestoreBackup->Caption(), "Restore Backup");
    EXPECT_EQ(window->cmdRemoveBackups->Caption(), "Remove Checked");
    ASSERT_EQ(window->lvwBackups->ColumnCount(), 3);
    const QString captions[] = {"#", "Backup Name", "Backup Date"};
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(window->lvwBackups->Column(c).text, captions[c - 1]);
    // The design's widths shared out over the list: it never scrolls sideways.
    test::ExpectColumnsShareTheView(window->lvwBackups, {1270, 5980, 2117});
    EXPECT_TRUE(window->lvwBackups->Checkboxes());
    EXPECT_EQ(window->mBackupOptions->title(), "Backup Options");
    EXPECT_EQ(window->mAccounts->text(), "Backup: Accounts");
    EXPECT_EQ(window->mPlayers->text(), "Backup: Players");
    // No INI keys yet: both on.
    EXPECT_TRUE(window->mAccounts->isChecked());
    EXPECT_TRUE(window->mPlayers->isChecked());
    // A location that does not exist lists nothing: Restore and Remove are off.
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(window->cmdCreateBackup->Enabled());
    EXPECT_FALSE(window->cmdRestoreBackup->Enabled());
    EXPECT_FALSE(window->cmdRemoveBackups->Enabled());
    // Opening on a location that does not exist shows no message box.
    EXPECT_EQ(boxes.Count(), 0);

    // The toolbar brings the page with its Tag to the front.
    QTest::mouseClick(window->tbrMain->widgetForAction(window->tbrMain->Button(2)->Action()), Qt::LeftButton);
    EXPECT_EQ(window->tbrMain->Button("_registration")->Value(), 1);
    EXPECT_EQ(window->tbrMain->Button("_backup")->Value(), 0);
    EXPECT_TRUE(window->fraContainer[0]->isVisible());
    // Visibility alone does not prove the page is on top. The widget at the page's centre must be
    // the page or one of its children.
    QWidget* atCentre = window->childAt(window->fraContainer[0]->geometry().center());
    EXPECT_TRUE(atCentre == window->fraContainer[0] || window->fraContainer[0]->isAncestorOf(atCentre));

    // Closing clears Instance, so a later OpenWindow builds a fresh window.
    Click(window->cmdCloseWindow);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(wHelperTools::Instance(), nullptr);
}

TEST_F(HelperTools, ManualBackupMakesAPrivateDatedFolderOfExactCopies) {
    OpenWindow();
    // The name passed to ClickCreate answers the input dialog. The dialog record still keeps the
    // default text it offered.
    ClickCreate(QStringLiteral("Manual Backup"));
    ASSERT_EQ(dialogs->Count(), 1);
    EXPECT_EQ(dialogs->Last().kind, DialogKind::Input);
    EXPECT_EQ(dialogs->Last().title, "Create Backup..");
    EXPECT_EQ(dialogs->Last().prompt, "Enter a name for this backup, if required.");
    EXPECT_EQ(dialogs->Last().defaultText, "Manual Backup");

    // The folder name is the backup clock's date, then " - ", then the typed name.
    const QString folder = location + QStringLiteral("2003-10-08 - Manual Backup/");
    EXPECT_EQ(Tree(location), QStringList({"2003-10-08 - Manual Backup", "2003-10-08 - Manual Backup/accounts.txt",
                                           "2003-10-08 - Manual Backup/players.txt"}));
    EXPECT_EQ(ReadFile(folder + kBackupAccountsName), kLiveAccounts);
    EXPECT_EQ(ReadFile(folder + kBackupPlayersName), kLivePlayers);
    // Both the new folder and the location created for it are 0700, and the copies are 0600,
    // whatever mode the live files have.
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(location), 0700u);
    EXPECT_EQ(ModeOf(folder + kBackupAccountsName), 0600u);
    EXPECT_EQ(ModeOf(folder + kBackupPlayersName), 0600u);
    ASSERT_EQ(Rows(), 1);
    // Text is the row's 1-based position. SubItem 1 is the part after the date's separator,
    // SubItem 2 is the date part, and Tag is the whole folder name used to build paths.
    EXPECT_EQ(Row(1)->Text(), "1");
    EXPECT_EQ(Row(1)->SubItem(1), "Manual Backup");
    EXPECT_EQ(Row(1)->SubItem(2), "2003-10-08");
    EXPECT_EQ(Row(1)->Tag(), "2003-10-08 - Manual Backup");
    EXPECT_TRUE(window->cmdRestoreBackup->Enabled());
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(Status(), "Backup \"Manual Backup\" made of accounts.txt and players.txt..");

    // Cancel makes nothing.
    dialogs->Cancel();
    Click(window->cmdCreateBackup);
    // Still the folder and its two files: a cancelled name creates nothing.
    EXPECT_EQ(Tree(location).size(), 3);

    // A name with a hyphen is listed too; rows come in date order.
    SetBackupClock([] { return QDate(2003, 9, 30); });
    ClickCreate(QStringLiteral("old-data"));
    EXPECT_EQ(ListedFolders(), QStringList({"2003-09-30 - old-data", "2003-10-08 - Manual Backup"}));
    EXPECT_EQ(Row(1)->SubItem(1), "old-data");
    EXPECT_EQ(Row(2)->Text(), "2");
}

TEST_F(HelperTools, NamesThatLeadOutOfTheLocationMakeNothing) {
    // The location's parent, made absolute before any click, so that the tree comparison also
    // catches anything written beside the location.
    const QString outer = QFileInfo(location + QStringLiteral("..")).absoluteFilePath();
    OpenWindow();
    const QStringList before = Tree(outer);
    // Each name either holds a path separator, is a dot name, or holds a control character. Each
    // must be refused with a warning and create nothing.
    for (const QString& name :
         {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("."),
          QStringLiteral(".."), QStringLiteral("a\nb"), QStringLiteral("tab\there")}) {
        SCOPED_TRACE(name.toStdString());
        // The count is taken per case, so each refusal must add exactly one box.
        const int shown = boxes.Count();
        ClickCreate(name);
        ASSERT_EQ(boxes.Count(), shown + 1);
        EXPECT_EQ(boxes.Last().request.title, "Create Backup..");
        EXPECT_EQ(boxes.Last().request.icon, kIconWarning);
        EXPECT_EQ(Tree(outer), before);
        // Not even the location itself may be created, although a valid name would create it.
        EXPECT_FALSE(QFileInfo::exists(location));
    }
    EXPECT_EQ(Rows(), 0);
}

TEST_F(HelperTools, ReplacingABackupAsksAndEmptiesTheFolderFirst) {
    OpenWindow();
    ClickCreate(QStringLiteral("Manual Backup"));
    const QString folder = location + QStringLiteral("2003-10-08 - Manual Backup/");
    // The live accounts change after the first backup, so a later replacement can be told from the
    // first copy.
    WriteFile(Live(kBackupAccountsName), "1\tnewer\tx\t-\tS\t0\r\n");

    // No: nothing copied.
    ClickCreate(QStringLiteral("Manual Backup"));
    ASSERT_EQ(questions.Count(), 1);
    EXPECT_EQ(questions.Asked()[0].text, "There is already a backup with this name. Replace it?");
    EXPECT_EQ(questions.Asked()[0].title, "Backup..");
    EXPECT_EQ(questions.Asked()[0].icon, PlainIcon::Question);
    // With no Yes queued, both copies still hold the first backup's content.
    EXPECT_EQ(ReadFile(folder + kBackupAccountsName), kLiveAccounts);
    EXPECT_EQ(ReadFile(folder + kBackupPlayersName), kLivePlayers);

    // Yes, accounts only: accounts.txt alone in the folder.
    window->mPlayers->trigger();
    questions.Answer(true);
    ClickCreate(QStringLiteral("Manual Backup"));
    EXPECT_EQ(questions.Count(), 2);
    // players.txt is gone rather than kept from the first backup, so the folder was emptied before
    // copying.
    EXPECT_EQ(Tree(folder), QStringList({"accounts.txt"}));
    EXPECT_EQ(ReadFile(folder + kBackupAccountsName), "1\tnewer\tx\t-\tS\t0\r\n");
    EXPECT_EQ(Rows(), 1);
}

TEST_F(HelperTools, MenuChoicesAreWrittenAtOnceAndDecideCreateAndRestore) {
    MakeBackup(QStringLiteral("2003-10-01 - a"), kLiveAccounts, kLivePlayers);
    OpenWindow();
    // Each trigger writes "0" or "1" to the INI at once, without waiting for the window to close.
    window->mAccounts->trigger();
    EXPECT_EQ(ReadINI("Settings", "Backup - Accounts", "?", IniFile), "0");
    EXPECT_TRUE(window->cmdCreateBackup->Enabled());
    window->mPlayers->trigger();
    EXPECT_EQ(ReadINI("Settings", "Backup - Players", "?", IniFile), "0");
    // Create is disabled only once both choices are off.
    EXPECT_FALSE(window->cmdCreateBackup->Enabled());
    // With nothing chosen a restore would restore nothing: disabled, and
    // run all the same it says why rather than "Restoration complete.".
    EXPECT_FALSE(window->cmdRestoreBackup->Enabled());
    ClickRow(1);
    Click(window->cmdRestoreBackup);
    // A click on a disabled button does nothing, so the handler is called directly to reach its
    // own check.
    window->cmdRestoreBackup_Click();
    EXPECT_EQ(questions.Count(), 0);
    EXPECT_EQ(notices.Count(), 0);
    EXPECT_EQ(Status(), "Nothing to restore: choose Backup: Accounts or Backup: Players with the > arrow button..");
    ExpectLiveUntouched();
    // Turning accounts back on re-enables Restore. The second trigger turns it off again, so both
    // keys hold "0" before the window is reopened.
    window->mAccounts->trigger();
    EXPECT_TRUE(window->cmdRestoreBackup->Enabled());
    window->mAccounts->trigger();

    // The choices survive the window; a key that does not convert counts as on.
    OpenWindow();
    EXPECT_FALSE(window->mAccounts->isChecked());
    EXPECT_FALSE(window->mPlayers->isChecked());
    EXPECT_FALSE(window->cmdCreateBackup->Enabled());
    window->mPlayers->trigger();
    EXPECT_EQ(ReadINI("Settings", "Backup - Players", "?", IniFile), "1");
    EXPECT_TRUE(window->cmdCreateBackup->Enabled());
    // "maybe" does not convert to a number, so it is read as on. Players was stored as "1", so
    // both show checked.
    ASSERT_TRUE(WriteINI("Settings", "Backup - Accounts", "maybe", IniFile));
    OpenWindow();
    EXPECT_TRUE(window->mAccounts->isChecked());
    EXPECT_TRUE(window->mPlayers->isChecked());
}

TEST_F(HelperTools, ButtonsThatCouldDoNothingAreDisabledOrSayWhy) {
    MakeBackup(QStringLiteral("2003-10-01 - one"), kLiveAccounts, kLivePlayers);
    MakeBackup(QStringLiteral("2003-10-02 - two"), kLiveAccounts, kLivePlayers);
    OpenWindow();
    EXPECT_TRUE(window->cmdRestoreBackup->Enabled());
    EXPECT_FALSE(window->cmdRemoveBackups->Enabled());
    // Restore with no backup selected asks nothing and says so.
    while (ListItem* selected = window->lvwBackups->SelectedItem()) selected->SetSelected(false);
    Click(window->cmdRestoreBackup);
    EXPECT_EQ(questions.Count(), 0);
    EXPECT_EQ(Status(), "Select the backup to restore in the list..");

    // A rescan drops the checks: Remove Checked goes with them.
    ClickCheckBox(1);
    EXPECT_TRUE(window->cmdRemoveBackups->Enabled());
    // Creating a backup rescans the list, which adds a third row and drops the check from step
    // one.
    ClickCreate(QStringLiteral("three"));
    ASSERT_EQ(Rows(), 3);
    EXPECT_FALSE(window->cmdRemoveBackups->Enabled());
    Click(window->cmdRemoveBackups);
    // The click on the disabled button does nothing, so RemoveBackup is called directly to reach
    // its message.
    window->RemoveBackup();
    EXPECT_EQ(Status(), "No backup is checked: check the backups to remove in the list..");
    EXPECT_EQ(Rows(), 3);
    ClickCheckBox(2);
    // A rescan on its own also drops the new check.
    window->ScanBackups();
    EXPECT_FALSE(window->cmdRemoveBackups->Enabled());
}

TEST_F(HelperTools, ARestoreWhileADurnapServerRunsIsWarnedAboutFirst) {
    // The backup differs from the live files, so any unwanted restore would show in
    // ExpectLiveUntouched.
    MakeBackup(QStringLiteral("2003-10-01 - before"), "1\tserver\tsp\t-\tS\t0\r\n", "150000\t1,0\tX\t0,1,1\r\n");
    test::FakeServer server(durnap + QStringLiteral("login-server"));
    ASSERT_TRUE(server.Start());
    // Pointing LoginServerExe at the running fake process lets the window's running check find it.
    LoginServerExe = server.Path();
    OpenWindow();
    int questionsWhenWarned = -1;
    // Records how many questions had been asked when the warning appears, which proves that the
    // warning comes first.
    boxes.OnShow([&](const test::ShownBox&) { questionsWhenWarned = questions.Count(); });
    ClickRow(1);
    Click(window->cmdRestoreBackup); // answered No
    ASSERT_EQ(boxes.Count(), 1);
    const test::ShownBox& box = boxes.Last();
    EXPECT_EQ(box.request.title, "Durnap Servers are running..");
    EXPECT_EQ(box.request.icon, kIconWarning);
    // The streamed text is printed only if the check fails.
    EXPECT_TRUE(box.text.contains("will write it over the restored files")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("use the Settings window to disable it"));
    EXPECT_EQ(questionsWhenWarned, 0); // before the question
    EXPECT_EQ(questions.Count(), 1);
    ExpectLiveUntouched();

    // As before the editors: not with the setting on, nor once the server has stopped.
    SuppressRunningMsg = true;
    Click(window->cmdRestoreBackup);
    SuppressRunningMsg = false;
    server.Stop();
    Click(window->cmdRestoreBackup);
    // Only the first of the three clicks warned. All three asked the question, none was answered
    // Yes, and so nothing was restored.
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(questions.Count(), 3);
}

TEST_F(HelperTools, LocalRestoreReplacesBothFilesKeepingTheirModes) {
    const QByteArray oldAccounts = "1\tserver\tsp\t-\tS\t0\r\n2\told\tpw\t-\tM\t1\r\n";
    const QByteArray oldPlayers = "150000\t2,0\tOld\t0,1,1\r\n";
    MakeBackup(QStringLiteral("2003-10-01 - before"), oldAccounts, oldPlayers);
    ::chmod(QFile::encodeName(Live(kBackupAccountsName)).constData(), 0640);
    ::chmod(QFile::encodeName(Live(kBackupPlayersName)).constData(), 0604);
    OpenWindow();

    // No asks and does nothing.
    ClickRow(1);
    Click(window->cmdRestoreBackup);
    EXPECT_EQ(questions.Count(), 1);
    ExpectLiveUntouched();

    Restore(1);
    EXPECT_EQ(ReadFile(Live(kBackupAccountsName)), oldAccounts);
    EXPECT_EQ(ReadFile(Live(kBackupPlayersName)), oldPlayers);
    EXPECT_EQ(ModeOf(Live(kBackupAccountsName)), 0640u);
    EXPECT_EQ(ModeOf(Live(kBackupPlayersName)), 0604u);
    // No temporary or leftover file may remain beside the restored files.
    EXPECT_EQ(Tree(ServerDataDirectory), QStringList({"accounts.txt", "players.txt"}));
    ASSERT_EQ(notices.Count(), 1);
    // The notice has one line per restored file, then the closing line after blank lines.
    EXPECT_EQ(notices.Shown()[0].text,
              "Restoring Accounts ... complete.\r\nRestoring Players ... complete.\r\n\r\n\r\n"
              "Restoration complete.");
    EXPECT_TRUE(ErrorReports().empty());
}

TEST_F(HelperTools, ARestoreThatCannotBeWholeChangesNothing) {
    // This backup lacks players.txt. The second backup is whole, but its players.txt cannot be put
    // in place.
    MakeBackup(QStringLiteral("2003-10-01 - accounts only"), "1\tserver\tsp\t-\tS\t0\r\n", QByteArray());
    MakeBackup(QStringLiteral("2003-10-02 - whole"), "1\tserver\tsp\t-\tS\t0\r\n", "150000\t1,0\tX\t0,1,1\r\n");
    const struct {
        int row;
        const char* what;
    } cases[] = {{1, "players.txt missing from the backup"}, {2, "players.txt cannot be replaced"}};
    // players.txt's temporary file cannot be made: a directory is in its way.
    QDir().mkpath(Live(kBackupPlayersName) + QStringLiteral(".tmp"));
    OpenWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is taken per case, so each failed restore must add exactly one report.
        const size_t reports = ErrorReports().size();
        Restore(c.row);
        ASSERT_EQ(ErrorReports().size(), reports + 1);
        const test::ShownBox report = ErrorReports().back();
        EXPECT_TRUE(report.text.startsWith("There was an error while trying to restore the selected backup.\r\n\r\n"));
        EXPECT_TRUE(report.text.contains("Reading/Write File: [see Extra Information]\r\n"));
        EXPECT_TRUE(report.text.contains("Occurred in Subroutine: RestoreBackup()\r\n"));
        // The extra information names the backup folder, built as location + row Tag + "/", and
        // the data directory.
        EXPECT_TRUE(report.text.endsWith("Extra Information: sBackupDir = " + location + Row(c.row)->Tag() +
                                         "/\r\nDurnapData = " + ServerDataDirectory));
        // accounts.txt could have been copied in either case, yet the test requires that neither
        // live file changes when either one fails.
        ExpectLiveUntouched();
        EXPECT_EQ(notices.Count(), 0); // no "complete" box
    }
    // The blocking directory is left where it was: the failed restores removed nothing from the
    // data directory.
    EXPECT_EQ(Tree(ServerDataDirectory), QStringList({"accounts.txt", "players.txt", "players.txt.tmp"}));
}

TEST_F(HelperTools, RemoveCheckedRemovesCheckedFoldersAndLeavesLinksAlone) {
    MakeBackup(QStringLiteral("2003-10-01 - one"), kLiveAccounts, kLivePlayers);
    MakeBackup(QStringLiteral("2003-10-02 - two"), kLiveAccounts, QByteArray());
    const QString three = MakeBackup(QStringLiteral("2003-10-03 - three"), kLiveAccounts, kLivePlayers);
    // A link inside a backup goes as a link: the live file stays.
    ASSERT_EQ(::symlink(QFile::encodeName(Live(kBackupAccountsName)).constData(),
                        QFile::encodeName(three + QStringLiteral("live-link")).constData()),
              0);
    // A link named like a backup, pointing at the live data directory.
    ASSERT_EQ(::symlink(QFile::encodeName(ServerDataDirectory).constData(),
                        QFile::encodeName(location + QStringLiteral("2003-10-04 - linked")).constData()),
              0);
    OpenWindow();
    // The linked entry is listed like any real backup folder.
    ASSERT_EQ(ListedFolders(),
              QStringList({"2003-10-01 - one", "2003-10-02 - two", "2003-10-03 - three", "2003-10-04 - linked"}));
    EXPECT_FALSE(window->cmdRemoveBackups->Enabled());
    // A check toggled on and off again takes Remove Checked with it each time.
    ClickCheckBox(2);
    EXPECT_TRUE(window->cmdRemoveBackups->Enabled());
    ClickCheckBox(2);
    EXPECT_FALSE(window->cmdRemoveBackups->Enabled());
    ClickCheckBox(1);
    ClickCheckBox(3);
    ClickCheckBox(4);
    // Removal asks no question (see below), and rows 1, 3 and 4 are checked.
    Click(window->cmdRemoveBackups);

    // The link-named entry stays listed and its target directory keeps its files. The status names
    // it as not removed.
    EXPECT_EQ(ListedFolders(), QStringList({"2003-10-02 - two", "2003-10-04 - linked"}));
    ExpectLiveUntouched();
    EXPECT_EQ(Tree(ServerDataDirectory), QStringList({"accounts.txt", "players.txt"}));
    EXPECT_TRUE(Status().contains("2003-10-04 - linked"));
    EXPECT_TRUE(ErrorReports().empty());
    EXPECT_EQ(questions.Count(), 0);

    // Create Backup's replace leaves a linked folder alone too.
    SetBackupClock([] { return QDate(2003, 10, 4); });
    // The same name as the linked entry, so Create would replace it. It asks nothing and leaves
    // the live directory as it was.
    ClickCreate(QStringLiteral("linked"));
    EXPECT_EQ(questions.Count(), 0);
    ExpectLiveUntouched();
    EXPECT_EQ(Tree(ServerDataDirectory), QStringList({"accounts.txt", "players.txt"}));
    EXPECT_TRUE(Status().contains("2003-10-04 - linked"));
}

TEST_F(HelperTools, TheStatusSaysWhatCreateAndRemoveDid) {
    OpenWindow();
    window->mPlayers->trigger(); // accounts only
    ClickCreate(QStringLiteral("first"));
    EXPECT_EQ(Status(), "Backup \"first\" made of accounts.txt..");
    window->mPlayers->trigger();
    window->mAccounts->trigger(); // players only
    ClickCreate(QStringLiteral("second"));
    EXPECT_EQ(Status(), "Backup \"second\" made of players.txt..");
    ASSERT_EQ(Rows(), 2);
    ClickCheckBox(1);
    Click(window->cmdRemoveBackups);
    // The count is singular for one backup and plural for two.
    EXPECT_EQ(Status(), "1 backup removed..");
    // After the removal one row is left, and "third" makes two again for the plural case.
    ClickCreate(QStringLiteral("third"));
    ClickCheckBox(1);
    ClickCheckBox(2);
    Click(window->cmdRemoveBackups);
    EXPECT_EQ(Status(), "2 backups removed..");
    EXPECT_EQ(Rows(), 0);
}

TEST_F(HelperTools, ASubFolderInsideABackupStopsRemoval) {
    const QString one = MakeBackup(QStringLiteral("2003-10-01 - one"), kLiveAccounts, QByteArray());
    MakeBackup(QStringLiteral("2003-10-02 - two"), kLiveAccounts, QByteArray());
    // A directory inside the first backup makes its removal fail.
    QDir().mkpath(one + QStringLiteral("inner"));
    OpenWindow();
    ClickCheckBox(1);
    ClickCheckBox(2);
    Click(window->cmdRemoveBackups);
    ASSERT_EQ(ErrorReports().size(), 1u);
    const QString text = ErrorReports()[0].text;
    EXPECT_TRUE(text.startsWith("There was an error while trying to remove the selected backups.\r\n\r\n"));
    // The report names the folder that could not be removed, and its extra information is empty.
    EXPECT_TRUE(text.contains("Reading/Write File: " + one + "\r\n"));
    EXPECT_TRUE(text.contains("Occurred in Subroutine: RemoveBackup()\r\n"));
    EXPECT_TRUE(text.endsWith("Extra Information: "));
    // The loop stopped at the first folder; the second is still there.
    EXPECT_TRUE(QFileInfo::exists(location + QStringLiteral("2003-10-02 - two/accounts.txt")));
    // Both folders stay listed after the failure.
    EXPECT_EQ(Rows(), 2);
}

TEST_F(HelperTools, ListingTakesBackupNamedFoldersOnly) {
    MakeBackup(QStringLiteral("2003-10-08 - Manual Backup"), kLiveAccounts, QByteArray());
    // The date and separator are present but the name is empty, so the folder is not listed.
    MakeBackup(QStringLiteral("2003-10-08 - "), kLiveAccounts, QByteArray()); // no name
    MakeBackup(QStringLiteral("2003-1x-08 - bad date"), kLiveAccounts, QByteArray());
    MakeBackup(QStringLiteral("holiday"), kLiveAccounts, QByteArray());
    // A plain file with a backup-shaped name is not listed either.
    WriteFile(location + QStringLiteral("2003-10-09 - a file"), "x");
    OpenWindow();
    EXPECT_EQ(ListedFolders(), QStringList({"2003-10-08 - Manual Backup"}));

    // Double-click opens the folder.
    ClickRow(1);
    // Double-clicks at the centre of row 1 so that the click lands on an item.
    QTest::mouseDClick(window->lvwBackups->viewport(), Qt::LeftButton, {}, RowRect(1).center());
    ASSERT_EQ(shell->Count(), 1);
    EXPECT_EQ(shell->Last().path, location + QStringLiteral("2003-10-08 - Manual Backup"));
    EXPECT_EQ(shell->Last().showMode, 1);

    // A location that cannot be listed (a file) lists nothing, silently.
    const QString file = location + QStringLiteral("2003-10-09 - a file");
    // Sets the location directly and rescans, without going through Browse.
    BackupLocation = file;
    window->ScanBackups();
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(window->cmdRestoreBackup->Enabled());
    EXPECT_FALSE(window->cmdRemoveBackups->Enabled());
    EXPECT_EQ(boxes.Count(), 0);
    // With nothing listed, a double-click opens nothing.
    QTest::mouseDClick(window->lvwBackups->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(shell->Count(), 1);
}

TEST_F(HelperTools, BrowseSetsTheLocationAndTypingDoesNot) {
    // A second directory holding its own backup, so the listing shows which location is in use.
    const QString other = test::NewDirectory(QStringLiteral("other"));
    MakeBackup(QStringLiteral("2003-10-01 - here"), kLiveAccounts, QByteArray());
    test::WriteFile(other + QStringLiteral("/2003-10-05 - there/accounts.txt"), kLiveAccounts);
    OpenWindow();
    ASSERT_EQ(Rows(), 1);

    // The box takes no typing and no paste: it never shows a location that is not the one in use.
    test::Type(window->txtBackupLocation, other + u'/');
    window->txtBackupLocation->PasteText(other + u'/');
    EXPECT_EQ(window->txtBackupLocation->Text(), location);
    EXPECT_EQ(BackupLocation, location);
    EXPECT_EQ(ListedFolders(), QStringList({"2003-10-01 - here"}));

    // Cancel changes nothing either.
    dialogs->Cancel();
    Click(window->cmdBrowseBackupDir);
    EXPECT_EQ(dialogs->Last().kind, DialogKind::Folder);
    EXPECT_EQ(dialogs->Last().title, "Select the directory to place your backups into..");
    EXPECT_EQ(BackupLocation, location);
    EXPECT_EQ(notices.Count(), 0);

    // The chooser returns the folder without a trailing separator. It is stored, shown and written
    // to the INI with one added.
    dialogs->Answer(other);
    Click(window->cmdBrowseBackupDir);
    EXPECT_EQ(BackupLocation, other + u'/');
    EXPECT_EQ(window->txtBackupLocation->Text(), other + u'/');
    EXPECT_EQ(ReadINI("Settings", "Backup Location", "?", IniFile), other + u'/');
    ASSERT_EQ(notices.Count(), 1);
    EXPECT_EQ(notices.Shown()[0].icon, PlainIcon::Information);
    EXPECT_EQ(notices.Shown()[0].text,
              "Please note that the backups in the old location were not copied to the new "
              "location.\r\nYou will have to do this manually if you want to preserve them.");
    // Only the new location's backups are listed. The old one's are not carried over.
    EXPECT_EQ(ListedFolders(), QStringList({"2003-10-05 - there"}));

    // A stored location without its separator is used with one.
    BackupLocation = location.chopped(1);
    window->ScanBackups();
    EXPECT_EQ(ListedFolders(), QStringList({"2003-10-01 - here"}));
}

// The location is stored in the bytes the file system names it by, so the
// next start finds the same folder, whatever its characters.
TEST_F(HelperTools, ABrowsedLocationComesBackAfterARestart) {
    // The folder name holds characters outside ASCII, so it must come back from the INI in the
    // same bytes the file system uses.
    const QString chosen = test::NewDirectory(QStringLiteral("store")) +
                           QString::fromUtf8("/\u0420\u0435\u0437\u0435\u0440\u0432 \u5907\u4efd");
    test::WriteFile(chosen + QStringLiteral("/2003-10-05 - there/accounts.txt"), kLiveAccounts);
    OpenWindow();
    dialogs->Answer(chosen);
    Click(window->cmdBrowseBackupDir);
    ASSERT_EQ(BackupLocation, chosen + u'/');
    // The INI holds the location in QFile::encodeName bytes on a CRLF-ended line.
    EXPECT_TRUE(ReadFile(IniFile).contains("\r\nBackup Location=" + QFile::encodeName(chosen) + "/\r\n"));
    // A restart reads the settings again.
    BackupLocation.clear();
    ASSERT_TRUE(ReadSettings());
    EXPECT_EQ(BackupLocation, chosen + u'/');
    OpenWindow();
    EXPECT_EQ(window->txtBackupLocation->Text(), chosen + u'/');
    EXPECT_EQ(ListedFolders(), QStringList({"2003-10-05 - there"}));
}

// A location that cannot be stored as chosen is not used either.
TEST_F(HelperTools, ALocationThatCannotBeStoredIsRefused) {
    OpenWindow();
    // Captured after opening, so any write made by a refused Browse shows as a difference.
    const QByteArray ini = ReadFile(IniFile);
    const QString found = test::NewDirectory(QStringLiteral("found"));
    struct Case {
        const char* name;
        QString chosen;
        std::function<void()> before;
    };
    const Case cases[] = {
        // What a browser gives for a name whose bytes no character stands for.
        {"a name not found", found + QString::fromUtf8("/Donn\ufffdes"), [] {}},
        {"a settings file that cannot be written", found, [&] { test::WriteFile(IniFile + ".tmp/keep", "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs inside the loop, so the block is added only for the second case.
        c.before();
        const int shown = boxes.Count();
        dialogs->Answer(c.chosen);
        Click(window->cmdBrowseBackupDir);
        ASSERT_EQ(boxes.Count(), shown + 1);
        EXPECT_TRUE(boxes.Last().request.text.startsWith("Velkor could not store this backup location"));
        EXPECT_TRUE(boxes.Last().request.text.contains(c.chosen));
        // Location, box text and INI are all unchanged by a refused choice.
        EXPECT_EQ(BackupLocation, location);
        EXPECT_EQ(window->txtBackupLocation->Text(), location);
        EXPECT_EQ(ReadFile(IniFile), ini);
    }
    EXPECT_EQ(notices.Count(), 0);
}

TEST_F(HelperTools, ACopyThatFailsIsReportedAndLeavesNoFile) {
    // With live players.txt gone, the second copy of a backup fails after accounts.txt has been
    // copied.
    QFile::remove(Live(kBackupPlayersName));
    OpenWindow();
    ClickCreate(QStringLiteral("Manual Backup"));
    ASSERT_EQ(ErrorReports().size(), 1u);
    const QString text = ErrorReports()[0].text;
    EXPECT_TRUE(text.startsWith("Error while trying to create backup.\r\n\r\n"));
    // The report gives the backup's name, not a path.
    EXPECT_TRUE(text.contains("Reading/Write File: Manual Backup\r\n"));
    EXPECT_TRUE(text.contains("Occurred in Subroutine: CreateBackup()\r\n"));
    // What was made so far stays: the folder with accounts.txt, and no partial players.txt.
    EXPECT_EQ(Tree(location), QStringList({"2003-10-08 - Manual Backup", "2003-10-08 - Manual Backup/accounts.txt"}));
    // The partly made folder still has a valid name, so it is listed.
    EXPECT_EQ(Rows(), 1);
}

} // namespace
} // namespace velkor
