/*
 * Tests the monster editor when the monster file lives on an FTP server. The editor downloads the
 * file into a private directory and points MonsterFile at that copy. A save writes the copy and
 * uploads it, then the copy is deleted and MonsterFile goes back to the configured path. SetUp
 * puts a one-monster local file at the configured path, so each test can show that the local file
 * and the global path stay untouched. Failures are made by removing the remote file, breaking the
 * login or directory, or running a server that refuses writes. Held transfers let a close arrive
 * mid-transfer.
 */
#include "world/monster_editor_fixture.h"

#include "net/ftp_client.h"
#include "ui/controls/command_button.h"
#include "ui/controls/progressbar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <functional>
#include <set>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::ReadFile;
using test::WriteFile;

// What the administrator has locally: not the server's installation.
const QByteArray kLocalMonsters = "1001,LOCAL,local\r\n";

class MonsterEditorFtp : public MonsterEditorFtpTest {
protected:
    // Runs before every test in this suite and in its subclasses, before any window opens.
    void SetUp() override {
        MonsterEditorFtpTest::SetUp();
        // If the base fixture failed, nothing further is written.
        if (HasFatalFailure()) return;
        // Taken before the editor repoints MonsterFile, so tests can check that the global comes
        // back to this path.
        configured = MonsterFile;
        WriteFile(MonsterFile, kLocalMonsters);
    }
    // Bytes the test server holds for the monster file, read back after an upload or to show that
    // nothing was uploaded.
    QByteArray Remote() { return ReadFile(server->DurnapFile(server->MonstersName())); }
    // Only plain files are listed, so a leftover copy shows up by name.
    QStringList PrivateFiles() const { return QDir(privateDir).entryList(QDir::Files); }
    // Selects monster row 1 and field 2, the name field, then types the new name into the value
    // box.
    void Rename(const QString& name) {
        ClickMonster(1);
        ClickField(2);
        Type(name);
    }

    QString configured;
};

TEST_F(MonsterEditorFtp, DownloadEditSaveUpload) {
    OpenWindow();
    ASSERT_TRUE(window->WorksOnFtpCopy());
    const QString copy = window->WorkingMonsterFile();
    EXPECT_TRUE(copy.startsWith(privateDir));
    // While the FTP copy is edited, the global MonsterFile names the copy rather than the
    // configured file.
    EXPECT_EQ(MonsterFile, copy);
    ASSERT_EQ(Monsters()->Count(), 2);
    Rename("KING_PORING");
    Save();
    EXPECT_TRUE(window->Saved());

    // The sample rows have 8 fields; the 16 extra commas fill each row out to 24 fields, as a save
    // writes them.
    const QByteArray pad(16, ',');
    // The transfer is binary: the server gets the line ends of a local save.
    EXPECT_EQ(Remote(), "1002,KING_PORING,Poring,1,50,0,2,1" + pad + "\r\n1113,DROPS,Drops,3,55,0,4,3" + pad + "\r\n");
    EXPECT_TRUE(test::FtpLogTexts().contains("monster2.txt uploaded successfully."));
    // The administrator's local file keeps its one LOCAL row, because only the downloaded copy was
    // edited.
    EXPECT_EQ(ReadFile(configured), kLocalMonsters);
    EXPECT_EQ(MonsterFile, configured);
    // After a successful upload the private copy is deleted.
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(mainWindow->isVisible());
}

TEST_F(MonsterEditorFtp, AFailedDownloadWorksLocallyAndUploadsNothing) {
    // Without the remote file the download fails, so the editor falls back to the configured local
    // file.
    QFile::remove(server->DurnapFile(server->MonstersName()));
    OpenWindow();
    EXPECT_FALSE(window->WorksOnFtpCopy());
    EXPECT_EQ(window->WorkingMonsterFile(), configured);
    EXPECT_EQ(MonsterFile, configured);
    EXPECT_EQ(Row(1)->SubItem(1), "LOCAL");
    Rename("CHANGED");
    Save();
    EXPECT_TRUE(window->Saved());
    EXPECT_TRUE(ReadFile(configured).startsWith("1001,CHANGED,local,"));
    // No STOR in the server log means no upload was attempted.
    EXPECT_FALSE(server->Log().contains("STOR"));
    ASSERT_EQ(boxes->Count(), 1);
    EXPECT_TRUE(boxes->Last().request.text.contains("Nothing was uploaded to the FTP server"));
    // The single box must say that nothing was uploaded and give the local path that was written.
    EXPECT_TRUE(boxes->Last().request.text.contains(configured));
}

// Each case breaks one part of the FTP path: the remote file, the login, or the directory. The
// status must then name the same reason as the FTP log line.
TEST_F(MonsterEditorFtp, AFailedDownloadSaysSoAtOnceWithTheReason) {
    const struct {
        const char* what;
        std::function<void()> spoil;
        const char* logged; // the start of the FTP Log's line with the reason
    } cases[] = {
        {"no such remote file", [&] { QFile::remove(server->DurnapFile(server->MonstersName())); },
         "Couldn't download monster2.txt. Reason: "},
        {"a wrong password", [] { FtpSetLogin(FtpHost, FtpUsername, QStringLiteral("wrong")); },
         "Couldn't connect to the server. Reason: "},
        {"a missing directory", [] { FtpDirectory = QStringLiteral("/no/such/directory"); },
         "Couldn't change directory. Reason: "},
    };
    // Saved so each pass can put the directory back before spoiling something else.
    const QString directory = FtpDirectory;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case connects afresh.
        FtpDisconnect();
        // The good login is restored first, so a case only fails for its own reason and not
        // because of an earlier case.
        FtpSetLogin(FtpHost, FtpUsername, FtpPassword);
        FtpDirectory = directory;
        c.spoil();
        OpenWindow();
        ASSERT_FALSE(window->WorksOnFtpCopy());
        EXPECT_TRUE(Status().startsWith("Couldn't download monster2.txt from the FTP server ("))
            << Status().toStdString();
        // The local file written by SetUp holds one monster, hence "1 monsters".
        EXPECT_TRUE(Status().contains("the local file's 1 monsters are shown")) << Status().toStdString();
        QString line;
        // The last log line with the case's prefix wins, so a line from an earlier pass cannot
        // match.
        for (const QString& text : test::FtpLogTexts())
            if (text.startsWith(QLatin1String(c.logged))) line = text;
        ASSERT_FALSE(line.isEmpty()) << test::FtpLogTexts().join(" / ").toStdString();
        EXPECT_GT(line.size(), int(qstrlen(c.logged))) << "the reason is given";
        // The reason is what follows the prefix. For "Couldn't change directory. Reason: X", mid
        // gives " X" and trimmed gives "X", which must appear in the status.
        EXPECT_TRUE(Status().contains(line.mid(int(qstrlen(c.logged))).trimmed())) << "the same reason in the status";
    }
}

TEST_F(MonsterEditorFtp, CancelDropsTheCopyAndNamesTheConfiguredFileAgain) {
    OpenWindow();
    ASSERT_TRUE(window->WorksOnFtpCopy());
    const QString copy = window->WorkingMonsterFile();
    Rename("LOST");
    Click(window->cmdCloseWindow);
    EXPECT_FALSE(window->isVisible());
    // A cancel deletes the copy without uploading, and the remote bytes stay equal to the sample.
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(MonsterFile, configured);
    EXPECT_FALSE(server->Log().contains("STOR"));
    EXPECT_EQ(Remote(), test::SampleMonstersBytes());
}

TEST_F(MonsterEditorFtp, TheSharedTemporaryPairIsLeftAlone) {
    // TempFile1 is a temporary path other code may share; an FTP session here must not overwrite
    // it.
    WriteFile(TempFile1, "someone else's\n");
    OpenWindow();
    Click(window->cmdCloseWindow);
    EXPECT_EQ(ReadFile(TempFile1), "someone else's\n");
}

// How the administrator asks the editor to go while a transfer is held.
struct CloseWay {
    // Label passed to SCOPED_TRACE.
    const char* name;
    // True closes through QWidget::close, which sends a close event; false clicks the Cancel
    // Changes button.
    bool closeBox;
};
constexpr CloseWay kCloseWays[] = {{"the close box", true}, {"Cancel Changes", false}};

void AskToClose(wMonsterEditor* editor, const CloseWay& way) {
    if (way.closeBox)
        editor->close();
    else
        test::Click(editor->cmdCloseWindow);
}

TEST_F(MonsterEditorFtp, ACloseDuringTheDownloadClosesTheEditorOnceLoaded) {
    for (const CloseWay& way : kCloseWays) {
        SCOPED_TRACE(way.name);
        // The fixture's window is deleted, so OpenMonsterEditor builds a fresh editor whose
        // download can be held.
        delete window.data();
        bool busyDuring = false;
        bool openDuring = false;
        // The callback runs while the server holds the download. At that point the editor must be
        // busy with a wait cursor, and the close must not hide it yet.
        test::DuringHeldTransfer held(*server, [&] {
            wMonsterEditor* editor = wMonsterEditor::Instance();
            ASSERT_NE(editor, nullptr);
            busyDuring = editor->Busy() && editor->cursor().shape() == Qt::WaitCursor;
            AskToClose(editor, way);
            openDuring = editor->isVisible();
        });
        // As the main window opens it: deleted once closed.
        window = qobject_cast<wMonsterEditor*>(OpenMonsterEditor(mainWindow.get()));
        EXPECT_TRUE(held.Ran());
        EXPECT_TRUE(busyDuring);
        EXPECT_TRUE(openDuring);
        // By now the editor may already be deleted, so a null pointer also passes.
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        EXPECT_EQ(wMonsterEditor::Instance(), nullptr);
        EXPECT_TRUE(mainWindow->isVisible());
        EXPECT_EQ(MonsterFile, configured);
        EXPECT_TRUE(PrivateFiles().filter("monster2").isEmpty()) << PrivateFiles().join(' ').toStdString();
        // Runs pending deleteLater calls, so the QPointer becomes null if the editor scheduled its
        // own deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}

TEST_F(MonsterEditorFtp, ACloseDuringTheUploadIsRefusedAndTheSaveEnds) {
    for (const CloseWay& way : kCloseWays) {
        SCOPED_TRACE(way.name);
        delete window.data();
        window = qobject_cast<wMonsterEditor*>(OpenMonsterEditor(mainWindow.get()));
        ASSERT_TRUE(window && window->WorksOnFtpCopy());
        const QString copy = window->WorkingMonsterFile();
        Rename("HELD");
        bool openDuring = false;
        test::DuringHeldTransfer held(*server, [&] {
            // The close is asked for during the upload; the window must stay visible and busy
            // until the save finishes.
            AskToClose(window, way);
            openDuring = window && window->isVisible() && window->Busy();
        });
        Save();
        EXPECT_TRUE(held.Ran());
        EXPECT_TRUE(openDuring);
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        // The upload ran to its end despite the close, and the window closed only afterwards.
        EXPECT_TRUE(Remote().startsWith("1002,HELD,"));
        EXPECT_TRUE(test::FtpLogTexts().contains("monster2.txt uploaded successfully."));
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_EQ(MonsterFile, configured);
        EXPECT_TRUE(mainWindow->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}

class MonsterEditorFtpReadOnly : public MonsterEditorFtp {
protected:
    // Overrides the server the fixture starts for these tests.
    test::FtpServerOptions ServerOptions() const override {
        test::FtpServerOptions options;
        options.permissions = QStringLiteral("elr"); // downloads only
        return options;
    }
};

// With writes refused the upload fails. Two boxes appear, and the saved copy is kept under a name
// containing monster2-not-uploaded instead of being deleted.
TEST_F(MonsterEditorFtpReadOnly, AFailedUploadKeepsTheSavedFileAndSaysWhere) {
    OpenWindow();
    ASSERT_TRUE(window->WorksOnFtpCopy());
    Rename("KEPT");
    Save();
    EXPECT_TRUE(window->Saved());
    EXPECT_EQ(Remote(), test::SampleMonstersBytes());
    ASSERT_EQ(boxes->Count(), 2);
    EXPECT_EQ(boxes->Shown()[0].request.title, "Upload Cannot Be Made Safe..");
    EXPECT_EQ(boxes->Last().request.title, "Upload Failed..");
    const QStringList kept = PrivateFiles().filter("monster2-not-uploaded");
    ASSERT_EQ(kept.size(), 1);
    // The last box names the kept copy's full path, so the edits can be found.
    EXPECT_TRUE(boxes->Last().request.text.contains(privateDir + kept[0]));
    EXPECT_TRUE(ReadFile(privateDir + kept[0]).startsWith("1002,KEPT,"));
    EXPECT_EQ(MonsterFile, configured);
    // The configured local file is still the administrator's own, not the edited copy.
    EXPECT_EQ(ReadFile(configured), kLocalMonsters);
}

class MonsterEditorFtpSlow : public MonsterEditorFtp {
protected:
    // Throttles the server so a large upload takes long enough for progress and button states to
    // be seen.
    test::FtpServerOptions ServerOptions() const override {
        test::FtpServerOptions options;
        options.throttle = 64 * 1024;
        return options;
    }
};

// A long upload does not look stalled: its bar follows the bytes sent,
// and every button looks as disabled as it is (a close is refused meanwhile).
TEST_F(MonsterEditorFtpSlow, TheUploadShowsItsProgressAndDisabledButtons) {
    // 4000 generated rows with IDs from 2000, so the first row is 2000 and Rename makes it SLOW.
    QByteArray big;
    for (int n = 0; n < 4000; ++n)
        big += QByteArray::number(2000 + n) + ",MON" + QByteArray::number(n) + ",Mon,1,50,0,2,1\n";
    WriteFile(server->DurnapFile(server->MonstersName()), big);
    OpenWindow();
    ASSERT_TRUE(window->WorksOnFtpCopy());
    Rename("SLOW");
    std::set<int> shown;
    QStringList usable;
    ProgressBar* bar = window->prgProgress;
    // Every bar change is sampled. Values count only while the maximum is 1000, the scale of the
    // save's own rows, and any button enabled at that moment is recorded.
    QObject::connect(bar, &QProgressBar::valueChanged, [&] {
        if (bar->Max() != 1000) return; // the save's own rows
        shown.insert(bar->Value());
        for (xpcmdbutton* button : window->findChildren<xpcmdbutton*>())
            if (button->isEnabled() && !usable.contains(button->objectName()))
                usable << button->objectName();
    });
    Save();
    EXPECT_TRUE(window->Saved());
    EXPECT_TRUE(Remote().startsWith("2000,SLOW,"));
    // The bar starts empty and fills as the bytes go (on loopback they may all
    // leave at once, so the values between are not counted on).
    EXPECT_TRUE(shown.count(0) && shown.count(1000)) << shown.size();
    // An empty list means no button was ever enabled while the save's bar moved.
    EXPECT_EQ(usable, QStringList());
}

} // namespace
} // namespace velkor
