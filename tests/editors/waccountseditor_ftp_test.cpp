/*
 * Tests the Account Editor when it works through FTP. Opening downloads accounts.txt and
 * players.txt into copies under privateDir and points AccountsFile and PlayersFile at them. Save
 * Changes writes the copies and uploads them, and Cancel drops them. Either way, the configured
 * paths come back. The fixture writes local files first and remembers the configured paths, so
 * each test can check that the local installation stays untouched. Further tests cover a failed
 * download, a server that hangs up, a read-only server, and closing while a transfer is held.
 */
#include "editors/account_editor_fixture.h"

#include "editors/editor_download_checks.h"
#include "support/ftp_server.h"
#include "support/label_fit.h"
#include "support/scripted_boxes.h"
#include "ui/modal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

// What the administrator has locally: not the server's installation.
const QByteArray kLocalAccounts = "1\tlocal\tlp\t-\tS\t0\r\n2\tstale\tsp\t-\tM\t1\r\n";
// This is a single character owned by local account 2 ("stale"). The failed-download test watches
// its owner field follow that account when it is renumbered.
const QByteArray kLocalPlayers = "1\t2,0\tStale\t1\r\n";

class AccountEditorFtp : public AccountEditorFtpTest {
protected:
    void SetUp() override {
        AccountEditorFtpTest::SetUp();
        if (HasFatalFailure()) return;
        // The paths are kept before any opening, because an FTP opening repoints AccountsFile and
        // PlayersFile at the copies.
        configuredAccounts = AccountsFile;
        configuredPlayers = PlayersFile;
        WriteFile(AccountsFile, kLocalAccounts);
        WriteFile(PlayersFile, kLocalPlayers);
    }
    // Reads the server's file directly from its directory on disk, not over FTP, so the check does
    // not depend on the client.
    QByteArray Remote(const QString& name) { return ReadFile(server->DurnapFile(name)); }
    QByteArray RemoteAccounts() { return Remote(server->AccountsName()); }
    QByteArray RemotePlayers() { return Remote(server->PlayersName()); }
    // The first account after the server's is a GM one (2000000): made a
    // normal account it takes ID 2.
    void MakeNormalAccount() {
        ClickRow(2);
        ASSERT_EQ(Field(2, "USERNAME"), "firstuser");
        ASSERT_EQ(window->chkGM->Value(), 1);
        // Clearing GM on row 2 renumbers it out of the GM range, and the next free ID is 2.
        ClickCheck(window->chkGM);
        ASSERT_EQ(Row(2)->Text(), "2");
    }
    void ExpectLocalFilesUntouched() {
        EXPECT_EQ(ReadFile(configuredAccounts), kLocalAccounts);
        EXPECT_EQ(ReadFile(configuredPlayers), kLocalPlayers);
    }
    void ExpectConfiguredPaths() {
        EXPECT_EQ(AccountsFile, configuredAccounts);
        EXPECT_EQ(PlayersFile, configuredPlayers);
    }
    QStringList PrivateFiles() const { return QDir(privateDir).entryList(QDir::Files); }

    QString configuredAccounts;
    QString configuredPlayers;
};

TEST_F(AccountEditorFtp, DownloadEditSaveUpload) {
    OpenWindow();
    // This is true only after both files came from the server. The three rows come from the
    // server's accounts, not the two local ones.
    ASSERT_TRUE(window->WorksOnFtpCopies());
    const QString copy1 = window->WorkingAccountsFile();
    const QString copy2 = window->WorkingPlayersFile();
    EXPECT_TRUE(copy1.startsWith(privateDir));
    EXPECT_EQ(AccountsFile, copy1);
    EXPECT_EQ(PlayersFile, copy2);
    ASSERT_EQ(window->lvwAccounts->Count(), 3);
    MakeNormalAccount();
    Click(window->cmdCreateAccount);
    // The created account takes ID 3, the next free one after 2. Its username is "User 4", after
    // its row.
    ASSERT_EQ(Row(4)->Text(), "3");
    SaveAndExpectClosed();

    // Binary transfers: the server gets the bytes of a local save, lines ending as LineTerminator says.
    EXPECT_EQ(RemoteAccounts(), QByteArray("0\ts1\tp1\t-\tS\t0\r\n"
                                           "2\tfirstuser\tsecret1\t2024-01-05 10:00:00.000\tM\t12\r\n"
                                           "2000001\tkim\xAC\xB1\xE8\tpw2\t-\tF\t0\r\n") +
                                    "3\tUser 4\t" + Field(4, "PASSWORD").toLatin1() + "\t-\tM\t1\r\n");
    // Hero's owner field follows its account from the GM ID to 2.
    EXPECT_EQ(RemotePlayers(), QByteArray("150000\t2,0\tHero\xAC\t0,10,5\t100,100,50,50\r\n"
                                          "150001\t2000001,0\tMage\t2,20,8\t200,200,80,80\r\n"));
    EXPECT_TRUE(test::FtpLogTexts().contains("accounts.txt uploaded successfully."));
    EXPECT_TRUE(test::FtpLogTexts().contains("players.txt uploaded successfully."));
    // The local installation is not this window's business; its copies are gone.
    ExpectLocalFilesUntouched();
    ExpectConfiguredPaths();
    EXPECT_FALSE(QFileInfo::exists(copy1));
    EXPECT_FALSE(QFileInfo::exists(copy2));
}

// With the server's players.txt removed, accounts.txt downloads but players.txt fails with 550.
// The editor falls back to both local files.
TEST_F(AccountEditorFtp, AFailedDownloadWorksLocallyAndUploadsNothing) {
    test::ScriptedMsgBoxes boxes;
    QFile::remove(server->DurnapFile(server->PlayersName()));
    OpenWindow();
    EXPECT_FALSE(window->WorksOnFtpCopies());
    // Said at once, not only when Save Changes finds nothing to upload, with the server's reason.
    EXPECT_TRUE(Status().startsWith("Couldn't download players.txt from the FTP server (550 ")) << Status().toStdString();
    EXPECT_TRUE(Status().endsWith("); the local files are shown..")) << Status().toStdString();
    EXPECT_EQ(window->WorkingAccountsFile(), configuredAccounts);
    ExpectConfiguredPaths();
    EXPECT_EQ(Field(2, "USERNAME"), "stale");
    EXPECT_TRUE(PrivateFiles().filter("velkor_temp").isEmpty()); // the one copy that came is dropped

    // Toggling GM on the local account renumbers it. The save then rewrites the local players.txt
    // so that Stale's owner becomes 100001, while the server's files stay as they were and no STOR
    // is sent.
    ClickCheck(window->chkGM);
    Click(window->cmdSaveChanges);
    EXPECT_TRUE(window->Saved());
    EXPECT_EQ(ReadFile(configuredPlayers), QByteArray("1\t100001,0\tStale\t1\r\n"));
    EXPECT_EQ(RemoteAccounts(), test::SampleAccountsBytes());
    EXPECT_FALSE(server->Log().contains("STOR"));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().request.text.contains("Nothing was uploaded to the FTP server"));
    EXPECT_TRUE(boxes.Last().request.text.contains(configuredAccounts));
}

// What the administrator reads after a download that failed.
TEST_F(AccountEditorFtp, AFailedDownloadSaysWhyTheServersFileDidNotCome) {
    // The cases run in turn: a wrong password with the local files removed, and a connection held
    // by another transfer with the local files kept.
    for (const test::FailedDownloadCase& c : test::kFailedDownloadCases) {
        SCOPED_TRACE(c.name);
        test::ScriptedMsgBoxes boxes;
        test::OpenWithFailingDownload(c, [this] { OpenWindow(); });
        test::ExpectFailedDownloadStatus(c, window->labStatus);
        EXPECT_TRUE(test::FitsWrapped(window->labStatus, Status())) << Status().toStdString();
        EXPECT_EQ(boxes.Count(), 0) << boxes.Last().text.toStdString();
        EXPECT_FALSE(window->WorksOnFtpCopies());
        // The two rows are kLocalAccounts when the local files exist. Without them the list is
        // empty and Save Changes stays disabled.
        EXPECT_EQ(window->lvwAccounts->Count(), c.localFiles ? 2 : 0);
        EXPECT_EQ(window->cmdSaveChanges->Enabled(), c.localFiles);
        EXPECT_FALSE(window->Busy());
        ExpectConfiguredPaths();
        CloseWindow();
        // The wrong-password case removed the local files, so they are rewritten before the next
        // case and the checks after the loop.
        WriteFile(configuredAccounts, kLocalAccounts);
        WriteFile(configuredPlayers, kLocalPlayers);
    }
    // The library's long reason for a server that is gone still leaves the line readable whole.
    server->Stop();
    OpenWindow();
    EXPECT_TRUE(Status().startsWith("Couldn't download accounts.txt from the FTP server (")) << Status().toStdString();
    EXPECT_TRUE(Status().endsWith("); the local files are shown..")) << Status().toStdString();
    EXPECT_TRUE(test::FitsWrapped(window->labStatus, Status())) << Status().toStdString();
}

// Runs once closing by the close box and once by Cancel Changes, while the first download is held.
// The window must show, refuse to act, stay open and finish without opening modally, fetching
// players.txt or leaving a copy.
TEST_F(AccountEditorFtp, TheWindowShowsBeforeItsDownloadAndACloseMeanwhileWaitsForItsEnd) {
    test::ScriptedMsgBoxes boxes;
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "the close box" : "Cancel Changes");
        test::HeldOpening opening;
        int rowsDuring = -1;
        test::DuringHeldTransfer held(*server, [&] {
            wAccountsEditor* editor = wAccountsEditor::Instance();
            ASSERT_NE(editor, nullptr);
            // Nothing but the close controls acts meanwhile.
            Click(editor->cmdCreateAccount);
            rowsDuring = editor->lvwAccounts->Count();
            opening.Observe(editor, editor->labStatus, editor->cmdCloseWindow, closeBox);
        });
        // Any modal dialog is answered Rejected and its name recorded. After a close during the
        // download, that record must stay empty.
        test::ModalWindows modal([](QDialog&) { return QDialog::Rejected; });
        OpenAccountEditor(nullptr);
        EXPECT_TRUE(held.Ran());
        opening.Expect();
        EXPECT_EQ(rowsDuring, 0);
        test::ExpectNothingLeftOfTheOpening(modal.Opened(), boxes.Count(), server->PlayersName(), privateDir);
        EXPECT_EQ(wAccountsEditor::Instance(), nullptr);
        ExpectConfiguredPaths();
        ExpectLocalFilesUntouched();
    }
    // Left alone, it downloads both and then runs modally with the server's accounts.
    int rows = -1;
    // Without a hold, the editor opens modally exactly once, with the three rows of the server's
    // accounts.
    test::ModalWindows modal([&](QDialog& dialog) -> std::optional<int> {
        if (auto* editor = qobject_cast<wAccountsEditor*>(&dialog)) rows = editor->lvwAccounts->Count();
        return QDialog::Rejected;
    });
    OpenAccountEditor(nullptr);
    EXPECT_EQ(modal.Opened(), QStringList({"wAccountsEditor"}));
    EXPECT_EQ(rows, 3);
}

class AccountEditorFtpIdle : public AccountEditorFtp {
protected:
    test::FtpServerOptions ServerOptions() const override { return test::HangingUpWhenIdle(); }
};

TEST_F(AccountEditorFtpIdle, SaveAfterTheServerHungUpStillUploads) {
    test::ScriptedMsgBoxes boxes;
    OpenWindow();
    ASSERT_TRUE(window->WorksOnFtpCopies());
    MakeNormalAccount();
    // Waits 2500 ms before saving. The save must still upload both files without any message box.
    QTest::qWait(2500);
    SaveAndExpectClosed();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(RemoteAccounts().contains("\n2\tfirstuser\t"));
    EXPECT_TRUE(RemotePlayers().startsWith("150000\t2,0\t"));
    EXPECT_TRUE(test::FtpLogTexts().contains("players.txt uploaded successfully."));
}

class AccountEditorFtpReadOnly : public AccountEditorFtp {
protected:
    test::FtpServerOptions ServerOptions() const override {
        test::FtpServerOptions options;
        options.permissions = QStringLiteral("elr"); // downloads only
        return options;
    }
};

TEST_F(AccountEditorFtpReadOnly, AFailedUploadKeepsTheSavedFilesAndSaysWhere) {
    test::ScriptedMsgBoxes boxes;
    OpenWindow();
    ASSERT_TRUE(window->WorksOnFtpCopies());
    MakeNormalAccount();
    Click(window->cmdSaveChanges);
    // The local save counts as done even though the server refused the upload, so the server's
    // files stay as the samples.
    EXPECT_TRUE(window->Saved());
    EXPECT_EQ(RemoteAccounts(), test::SampleAccountsBytes());
    EXPECT_EQ(RemotePlayers(), test::SamplePlayersBytes());
    // players.txt is not sent after accounts.txt was refused.
    EXPECT_FALSE(server->Log().contains("STOR /durnap/etc/players.txt.velkor-upload"));
    // The server refused the file beside the old one: a store in place is
    // offered, and not made when the user says No (the box's default answer).
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown()[0].request.title, "Upload Cannot Be Made Safe..");
    EXPECT_EQ(boxes.Shown()[0].request.buttons, kButtonsYesNo);
    EXPECT_EQ(boxes.Shown()[0].focusButton, "cmdNo");
    EXPECT_EQ(boxes.Last().request.title, "Upload Failed..");
    const QString text = boxes.Last().request.text;
    EXPECT_TRUE(text.contains("Nothing on the server has been changed: it still holds the whole old")) << text.toStdString();
    // Both copies are kept in privateDir with "not-uploaded" in their names. The failure message
    // must give each one's full path, and the accounts copy must hold the edit.
    const QStringList kept = PrivateFiles().filter("not-uploaded");
    ASSERT_EQ(kept.size(), 2);
    for (const QString& name : kept) EXPECT_TRUE(text.contains(privateDir + name)) << name.toStdString();
    const QString keptAccounts = privateDir + PrivateFiles().filter("accounts-not-uploaded").value(0);
    EXPECT_TRUE(ReadFile(keptAccounts).contains("2\tfirstuser\tsecret1"));
    ExpectConfiguredPaths();
    ExpectLocalFilesUntouched();
}

// cmdCloseWindow is Cancel Changes. Closing after an edit deletes the copy, restores the
// configured paths and sends no STOR.
TEST_F(AccountEditorFtp, CancelDropsTheCopiesAndNamesTheConfiguredFilesAgain) {
    OpenWindow();
    ASSERT_TRUE(window->WorksOnFtpCopies());
    const QString copy1 = window->WorkingAccountsFile();
    ClickCheck(window->chkGM);
    Click(window->cmdCloseWindow);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(QFileInfo::exists(copy1));
    ExpectConfiguredPaths();
    EXPECT_FALSE(server->Log().contains("STOR"));
    EXPECT_EQ(RemoteAccounts(), test::SampleAccountsBytes());
}

// How the administrator asks the editor to go while its upload is held.
struct CloseWay {
    const char* name;
    // Receives both the window and its Cancel Changes button, and each way uses only the one it
    // needs.
    void (*ask)(QDialog* window, QWidget* cancel);
};
const CloseWay kCloseWays[] = {
    {"the close box", [](QDialog* window, QWidget*) { window->close(); }},
    {"Cancel Changes", [](QDialog*, QWidget* cancel) { test::Click(cancel); }},
    {"Escape", [](QDialog* window, QWidget*) { QTest::keyClick(window, Qt::Key_Escape); }},
};

// For each way of closing, a modeless editor creates an account and saves. The close asked for
// during the held upload must be refused while the editor is busy, and the save must still upload
// both files.
TEST_F(AccountEditorFtp, ACloseDuringTheUploadIsRefusedAndTheSaveEnds) {
    for (const CloseWay& way : kCloseWays) {
        SCOPED_TRACE(way.name);
        // As the sign-up import opens it: modeless, deleted once closed.
        QPointer<wAccountsEditor> editor = new wAccountsEditor;
        editor->FillAccountEditor();
        ShowModeless(editor);
        ASSERT_TRUE(editor->WorksOnFtpCopies());
        Click(editor->cmdCreateAccount);
        // This is the new account's username between tabs, for example "\tUser 4\t" after three
        // server rows plus the new one. It is searched for in the uploaded accounts.txt.
        const QByteArray created = "\tUser " + QByteArray::number(editor->lvwAccounts->Count()) + "\t";
        bool refused = false;
        test::DuringHeldTransfer held(*server, [&] {
            way.ask(editor, editor->cmdCloseWindow);
            // This is read inside the hold, right after asking to close. The editor must still
            // exist, be visible and be busy.
            refused = editor && editor->isVisible() && editor->Busy();
        });
        Click(editor->cmdSaveChanges);
        EXPECT_TRUE(held.Ran());
        EXPECT_TRUE(refused);
        EXPECT_TRUE(editor.isNull() || !editor->isVisible());
        EXPECT_TRUE(RemoteAccounts().contains(created));
        EXPECT_TRUE(test::FtpLogTexts().contains("players.txt uploaded successfully."));
        ExpectConfiguredPaths();
        // Delivers pending deferred deletes. The editor must be gone afterwards, so closing it
        // must have queued its deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(editor.isNull());
    }
}

} // namespace
} // namespace velkor
