/*
 * A test fixture over ProgramTest or FtpTest. Its SetUp points the program's global directory
 * settings at fresh temporary directories, writes two server data files, fixes the backup clock
 * and creates the dialog and shell recorders. TearDown drops the window before those recorders and
 * clears the clock. While the fixture lives, ScriptedPlainQuestions answers Yes/No questions from
 * a queue. The helpers open the window and click and read its backup list, status line and error
 * reports.
 */
#pragma once
// A Helper Tools window on a temporary Durnap directory and backup location,
// and the clicks that drive it as the administrator would.

#include "core/settings.h"
#include "data/backups.h"
#include "support/dialog_script.h"
#include "support/ftp_server.h"
#include "support/list_clicks.h"
#include "support/scripted_boxes.h"
#include "support/shell_recorder.h"
#include "support/test_env.h"
#include "tools/whelpertools.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"
#include "ui/controls/text_box.h"
#include "ui/plain_message.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <memory>
#include <vector>

namespace velkor {

// While alive, the platform's Yes/No questions are answered from the
// script (No when it runs out) and recorded.
class ScriptedPlainQuestions {
public:
    ScriptedPlainQuestions() {
        // The hook captures this, so the object must outlive every question asked. Questions left
        // unscripted are still recorded, in order, and get No.
        SetPlainQuestionHook([this](const PlainMessage& question) {
            asked_.push_back(question);
            if (answers_.empty()) return false;
            const bool yes = answers_.front();
            answers_.pop_front();
            return yes;
        });
    }
    // Clearing the hook on destruction keeps it from reaching a destroyed object.
    ~ScriptedPlainQuestions() { SetPlainQuestionHook({}); }
    void Answer(bool yes) { answers_.push_back(yes); }
    const std::vector<PlainMessage>& Asked() const { return asked_; }
    int Count() const { return static_cast<int>(asked_.size()); }

private:
    std::deque<bool> answers_;
    std::vector<PlainMessage> asked_;
};

// The contents SetUp writes as the accounts and players files: tab-separated fields and CR LF line
// ends, used exactly as given.
inline const QByteArray kLiveAccounts = "1\tserver\tsp\t-\tS\t0\r\n2000000\tann\tpw\xAC\t-\tF\t3\r\n";
inline const QByteArray kLivePlayers = "150000\t2000000,0\tHero\xAC\t0,10,5\r\n";

// lstat reads a symbolic link's own mode rather than its target's. The mask keeps the permission
// bits with setuid, setgid and sticky, so a plain file of mode 0100644 gives 0644. A failed lstat,
// such as on a missing path, gives 0.
inline unsigned ModeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

template <typename Base>
class HelperToolsFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        // A fatal failure in the base's setup leaves the rest unset.
        if (::testing::Test::HasFatalFailure()) return;
        // After the base's safe desktop, which they replace.
        dialogs = std::make_unique<test::DialogScript>();
        shell = std::make_unique<test::ShellRecorder>();
        // Both paths end in '/', so file names are appended directly.
        durnap = test::NewDirectory(QStringLiteral("durnap")) + u'/';
        DurnapDirectory = durnap;
        IsDurnapV110 = false;
        ServerDataDirectory = durnap + QStringLiteral("etc/");
        test::WriteFile(ServerDataDirectory + kBackupAccountsName, kLiveAccounts);
        test::WriteFile(ServerDataDirectory + kBackupPlayersName, kLivePlayers);
        // Where backups go: not there yet, as on a first run.
        location = test::NewDirectory(QStringLiteral("backuproot")) + QStringLiteral("/Backups/");
        BackupLocation = location;
        SetBackupClock([] { return QDate(2003, 10, 8); });
    }
    void TearDown() override {
        // The window goes first, while the dialog and shell recorders it may use still exist.
        window.reset();
        shell.reset();
        dialogs.reset();
        SetBackupClock({});
        Base::TearDown();
    }

    void OpenWindow() {
        // The old window is destroyed before the new one is built, so two never exist together.
        window.reset();
        window = std::make_unique<wHelperTools>();
        window->show();
        // A failed wait returns only from OpenWindow; the calling test goes on unless it checks
        // for a fatal failure.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    static void Click(QWidget* control) {
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(control->width() / 2, control->height() / 2));
    }
    // Create Backup with the name typed into the input box.
    void ClickCreate(const QString& name) {
        // The name is queued before the click so that it is ready when the input box asks.
        dialogs->Answer(name);
        Click(window->cmdCreateBackup);
    }
    // Rows are numbered from 1, as the loop in ListedFolders shows.
    ListItem* Row(int n) const { return window->lvwBackups->Item(n); }
    int Rows() const { return window->lvwBackups->Count(); }
    QStringList ListedFolders() const {
        QStringList tags;
        for (int n = 1; n <= Rows(); ++n) tags << Row(n)->Tag();
        return tags;
    }
    QRect RowRect(int n) const { return test::ListRowRect(window->lvwBackups, n); }
    void ClickRow(int n) { test::ClickListRow(window->lvwBackups, n); }
    void ClickCheckBox(int n) { test::ClickListCheckBox(window->lvwBackups, n); }
    QString Status() const { return window->labStatus->text(); }
    // Every entry under a directory, recursively, as relative paths.
    static QStringList Tree(const QString& root) {
        QStringList found;
        const QDir dir(root);
        // Hidden and system entries are included and sorted by name. Linked directories are listed
        // but not entered. For example, a directory "a" holding "b" gives "a" and "a/b".
        for (const QFileInfo& entry :
             dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
            found << entry.fileName();
            if (entry.isDir() && !entry.isSymLink())
                for (const QString& inner : Tree(entry.filePath())) found << entry.fileName() + u'/' + inner;
        }
        return found;
    }
    // Errors shown through the error report.
    std::vector<test::ShownBox> ErrorReports() const {
        std::vector<test::ShownBox> found;
        for (const test::ShownBox& box : boxes.Shown())
            if (box.request.title == u"Unknown Error..") found.push_back(box);
        return found;
    }

    QString durnap;
    QString location;
    test::ScriptedMsgBoxes boxes;
    test::RecordedPlainMessages notices;
    // Pointers, so they can be created after the base's setup and destroyed before its teardown.
    // The other recorders are built with the fixture, before SetUp runs.
    std::unique_ptr<test::DialogScript> dialogs;
    std::unique_ptr<test::ShellRecorder> shell;
    ScriptedPlainQuestions questions;
    std::unique_ptr<wHelperTools> window;
};

using HelperToolsTest = HelperToolsFixture<test::ProgramTest>;
using HelperToolsFtpTest = HelperToolsFixture<test::FtpTest>;

} // namespace velkor
