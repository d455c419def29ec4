/*
 * Tests the Character Editor when it edits copies of accounts.txt and players.txt downloaded from
 * a test FTP server. SetUp writes the administrator's own files at the configured paths and the
 * server's files with LF line ends, and remembers the configured paths. Each test opens the
 * editor, changes a character, then saves or cancels. It then checks what reached the server,
 * which boxes and status texts showed, and that the configured paths and local accounts file are
 * as before. DuringHeldTransfer runs a callback while the server holds a transfer, so a test can
 * act mid-download or mid-upload.
 */
#include "editors/player_editor_fixture.h"

#include "editors/editor_download_checks.h"
#include "support/ftp_server.h"
#include "support/scripted_boxes.h"
#include "ui/modal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

// What the administrator has locally: not the server's installation.
const QByteArray kLocalAccounts = "1\tserver\tpw\t-\tS\t0\r\n2\tlocal\tpw\t-\tM\t1\r\n";
// "Stale" exists only here. Finding it shows the local files were loaded, and Kali's absence shows
// the server's were not.
QByteArray LocalPlayers() { return CharacterLine("1", "2,0", "Stale", "0", false) + "\r\n"; }

class PlayerEditorFtp : public PlayerEditorFtpTest {
protected:
    void SetUp() override {
        PlayerEditorFtpTest::SetUp();
        // Stops if the base setup failed fatally, since the rest needs its server.
        if (HasFatalFailure()) return;
        // The configured paths are kept before any editor opens, because AccountsFile and
        // PlayersFile name the copies while the editor works on them.
        configuredAccounts = AccountsFile;
        configuredPlayers = PlayersFile;
        WriteFile(AccountsFile, kLocalAccounts);
        WriteFile(PlayersFile, LocalPlayers());
        // The server's installation, as its servers keep it (LF line ends).
        WriteFile(RemotePath(server->AccountsName()), QByteArray(kEditorAccounts).replace("\r\n", "\n"));
        WriteFile(RemotePath(server->PlayersName()), ServerPlayers());
    }
    // The server's players file as first written, used to check that it was left unchanged.
    static QByteArray ServerPlayers() { return EditorPlayers(false).replace("\r\n", "\n"); }
    QString RemotePath(const QString& name) const { return server->DurnapFile(name); }
    QByteArray RemoteAccounts() { return ReadFile(RemotePath(server->AccountsName())); }
    QByteArray RemotePlayers() { return ReadFile(RemotePath(server->PlayersName())); }
    // The local accounts content and both path globals must be back to the configured ones.
    void ExpectLocalFilesAndPaths() {
        EXPECT_EQ(ReadFile(configuredAccounts), kLocalAccounts);
        EXPECT_EQ(AccountsFile, configuredAccounts);
        EXPECT_EQ(PlayersFile, configuredPlayers);
    }
    QStringList PrivateFiles() const { return QDir(privateDir).entryList(QDir::Files); }

    QString configuredAccounts;
    QString configuredPlayers;
};

TEST_F(PlayerEditorFtp, ARoundTripUploadsPlayersAndLeavesTheServersAccounts) {
    test::ScriptedMsgBoxes boxes;
    OpenWindow();
    ASSERT_TRUE(window->WorksOnFtpCopies());
    // The download's line gives way to the design text once the tree is loaded.
    EXPECT_EQ(Status(), "All accounts information has been loaded..");
    // While the editor is open, the path globals name its copies in privateDir.
    const QString copy1 = window->WorkingAccountsFile();
    const QString copy2 = window->WorkingPlayersFile();
    EXPECT_TRUE(copy1.startsWith(privateDir));
    EXPECT_EQ(AccountsFile, copy1);
    EXPECT_EQ(PlayersFile, copy2);
    ASSERT_NE(Character("Kali"), nullptr);
    ClickCharacter("Kali");
    Type(window->txtStrength, "99");
    // The login server changes accounts.txt meanwhile.
    const QByteArray changedAccounts = RemoteAccounts() + "2000004\tnewcomer\tpw\t-\tF\t0\n";
    WriteFile(RemotePath(server->AccountsName()), changedAccounts);

    Click(window->cmdSaveChanges);
    EXPECT_TRUE(window->Saved());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(boxes.Count(), 0);
    QByteArray expected = EditorPlayers(false);
    // The single change: Kali's field after the 40,45,11,12 group goes from 5 to 99.
    expected.replace("\tKali\t4,10,5\t100,50,900\t40,45,11,12\t5,", "\tKali\t4,10,5\t100,50,900\t40,45,11,12\t99,");
    EXPECT_EQ(RemotePlayers(), expected); // binary: the bytes of a local save
    EXPECT_EQ(RemoteAccounts(), changedAccounts);
    EXPECT_FALSE(server->Log().contains("STOR " + QFileInfo(server->AccountsName()).fileName().toLatin1()));
    EXPECT_TRUE(test::FtpLogTexts().contains("players.txt uploaded successfully."));
    // The configured players file is untouched; the save went to the copy and the server only.
    EXPECT_EQ(ReadFile(configuredPlayers), LocalPlayers());
    ExpectLocalFilesAndPaths();
    // Both copies are deleted once the save ends.
    EXPECT_FALSE(QFileInfo::exists(copy1));
    EXPECT_FALSE(QFileInfo::exists(copy2));
}

TEST_F(PlayerEditorFtp, AFailedPlayersDownloadWorksLocallyAndUploadsNothing) {
    test::ScriptedMsgBoxes boxes;
    // Without the server's players file the download fails, and the editor falls back to both
    // configured files.
    QFile::remove(RemotePath(server->PlayersName()));
    OpenWindow();
    EXPECT_FALSE(window->WorksOnFtpCopies());
    // accounts.txt is not taken from the server alone either.
    EXPECT_EQ(window->WorkingAccountsFile(), configuredAccounts);
    ExpectLocalFilesAndPaths();
    EXPECT_TRUE(Status().contains("the local files are shown")) << Status().toStdString();
    EXPECT_NE(Character("Stale"), nullptr);
    EXPECT_EQ(Character("Kali"), nullptr);

    ClickCharacter("Stale");
    Type(window->txtLuck, "3");
    Click(window->cmdSaveChanges);
    EXPECT_TRUE(window->Saved());
    // Luck 3 lands in the configured file, ending the 5,6,7,8,9 group.
    EXPECT_TRUE(ReadFile(configuredPlayers).contains("\t5,6,7,8,9,3\t"));
    EXPECT_FALSE(server->Log().contains("STOR"));
    EXPECT_FALSE(QFileInfo::exists(RemotePath(server->PlayersName())));
    // One box: it says nothing was uploaded and names the local file that was saved.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().request.text.contains("Nothing was uploaded to the FTP server"));
    EXPECT_TRUE(boxes.Last().request.text.contains(configuredPlayers));
    ExpectLocalFilesAndPaths();
}

// What the administrator reads after a download that failed.
TEST_F(PlayerEditorFtp, AFailedDownloadSaysWhyTheServersFileDidNotCome) {
    // Each failure case gets its own boxes and window. No box may appear, because the reason goes
    // to the status line.
    for (const test::FailedDownloadCase& c : test::kFailedDownloadCases) {
        SCOPED_TRACE(c.name);
        test::ScriptedMsgBoxes boxes;
        test::OpenWithFailingDownload(c, [this] { OpenWindow(); });
        test::ExpectFailedDownloadStatus(c, window->labStatus);
        EXPECT_EQ(boxes.Count(), 0) << boxes.Last().text.toStdString();
        EXPECT_FALSE(window->WorksOnFtpCopies());
        // Stale shows, and save is enabled, exactly when the case has local files to fall back on.
        EXPECT_EQ(Character("Stale") != nullptr, c.localFiles);
        EXPECT_EQ(window->cmdSaveChanges->Enabled(), c.localFiles);
        // The window is dropped and the local files rewritten, so the next case starts as this one
        // did.
        window.reset();
        WriteFile(configuredAccounts, kLocalAccounts);
        WriteFile(configuredPlayers, LocalPlayers());
        ExpectLocalFilesAndPaths();
    }
}

TEST_F(PlayerEditorFtp, TheWindowShowsBeforeItsDownloadAndACloseMeanwhileWaitsForItsEnd) {
    test::ScriptedMsgBoxes boxes;
    // Runs once closing with the close box and once with Cancel Changes.
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "the close box" : "Cancel Changes");
        test::HeldOpening opening;
        // The callback runs while the server holds the download. There the editor's status and
        // close button are observed and the close is tried mid-download.
        test::DuringHeldTransfer held(*server, [&] {
            wPlayerEditor* editor = wPlayerEditor::Instance();
            ASSERT_NE(editor, nullptr);
            opening.Observe(editor, editor->labStatus, editor->cmdCloseWindow, closeBox);
        });
        // Every modal dialog is answered with Rejected.
        test::ModalWindows modal([](QDialog&) { return QDialog::Rejected; });
        OpenPlayerEditor(nullptr);
        EXPECT_TRUE(held.Ran());
        opening.Expect();
        test::ExpectNothingLeftOfTheOpening(modal.Opened(), boxes.Count(), server->PlayersName(), privateDir);
        // Once the opening ends, no editor instance is left.
        EXPECT_EQ(wPlayerEditor::Instance(), nullptr);
        ExpectLocalFilesAndPaths();
    }
}

class PlayerEditorFtpReadOnly : public PlayerEditorFtp {
protected:
    test::FtpServerOptions ServerOptions() const override {
        test::FtpServerOptions options;
        options.permissions = QStringLiteral("elr"); // downloads only
        return options;
    }
};

TEST_F(PlayerEditorFtpReadOnly, AFailedUploadKeepsTheSavedFileAndSaysWhere) {
    test::ScriptedMsgBoxes boxes;
    OpenWindow();
    ASSERT_TRUE(window->WorksOnFtpCopies());
    ClickCharacter("Bo");
    Type(window->txtVitality, "31");
    Click(window->cmdSaveChanges);
    EXPECT_TRUE(window->Saved());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(RemotePlayers(), ServerPlayers());
    // Two boxes: first that the upload cannot be made safe, then that it failed and the server is
    // unchanged.
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown()[0].request.title, "Upload Cannot Be Made Safe..");
    EXPECT_EQ(boxes.Last().request.title, "Upload Failed..");
    EXPECT_TRUE(boxes.Last().request.text.contains("Nothing on the server has been changed"));
    // The saved players file is kept in privateDir and named in the box, and it holds Bo's
    // Vitality of 31.
    const QString kept = window->KeptPlayersFile();
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_TRUE(kept.startsWith(privateDir));
    EXPECT_TRUE(boxes.Last().request.text.contains(kept));
    EXPECT_TRUE(ReadFile(kept).contains("\tBo\t7,10,5\t100,50,900\t40,45,11,12\t5,6,31,"));
    // The accounts copy is still removed.
    EXPECT_FALSE(QFileInfo::exists(window->WorkingAccountsFile()));
    ExpectLocalFilesAndPaths();
}

TEST_F(PlayerEditorFtp, CancelDropsTheCopiesAndNamesTheConfiguredFilesAgain) {
    // Both ways of cancelling must drop the copies; across both passes nothing is uploaded.
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        OpenWindow();
        ASSERT_TRUE(window->WorksOnFtpCopies());
        const QString copy1 = window->WorkingAccountsFile();
        const QString copy2 = window->WorkingPlayersFile();
        ClickCharacter("Kali");
        Type(window->txtLuck, "1");
        if (closeBox)
            window->close();
        else
            Click(window->cmdCloseWindow);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(QFileInfo::exists(copy1));
        EXPECT_FALSE(QFileInfo::exists(copy2));
        ExpectLocalFilesAndPaths();
    }
    EXPECT_FALSE(server->Log().contains("STOR"));
    EXPECT_EQ(RemotePlayers(), ServerPlayers());
}

TEST_F(PlayerEditorFtp, ACloseDuringTheUploadIsRefusedAndTheSaveEnds) {
    test::ScriptedMsgBoxes boxes;
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "the close box" : "Cancel Changes");
        OpenWindow();
        ClickCharacter("Kali");
        Type(window->txtStrength, closeBox ? "77" : "88");
        bool refused = false;
        // The close is tried during the held upload. It counts as refused if the window is still
        // visible and busy.
        test::DuringHeldTransfer held(*server, [&] {
            if (closeBox)
                window->close();
            else
                Click(window->cmdCloseWindow);
            refused = window->isVisible() && window->Busy();
        });
        Click(window->cmdSaveChanges);
        EXPECT_TRUE(held.Ran());
        EXPECT_TRUE(refused);
        // Once the upload ends, the window closes and the save stands.
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(window->Saved());
        EXPECT_TRUE(test::FtpLogTexts().contains("players.txt uploaded successfully."));
        ExpectLocalFilesAndPaths();
    }
}

TEST_F(PlayerEditorFtp, TheWindowThatOpenedItIsNotDeletedUnderItsDownload) {
    // The main window, deleted when closed, is the modal editor's owner.
    QPointer<QWidget> owner = new QDialog;
    // With DeleteOnClose, the QPointer turns null once the dialog is really deleted.
    owner->setAttribute(Qt::WA_DeleteOnClose);
    owner->show();
    bool ownerDuring = false;
    test::DuringHeldTransfer held(*server, [&] {
        owner->close();
        // Flushes deferred deletes, so a deletion asked for during the download would happen now;
        // the owner must still exist afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ownerDuring = !owner.isNull();
    });
    bool loaded = false;
    test::ModalWindows modal([&](QDialog& dialog) -> std::optional<int> {
        // Records whether loading had ended by the time the editor ran modally.
        if (auto* editor = qobject_cast<wPlayerEditor*>(&dialog)) loaded = editor->LoadEnded();
        return QDialog::Rejected;
    });
    OpenPlayerEditor(owner);
    EXPECT_TRUE(held.Ran());
    EXPECT_TRUE(ownerDuring);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(wPlayerEditor::Instance(), nullptr);
    // With the editor gone, flushing deferred deletes now removes the owner.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(owner.isNull());
    ExpectLocalFilesAndPaths();
}

} // namespace
} // namespace velkor
