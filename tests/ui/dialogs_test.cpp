/*
 * Tests the dialog helpers: FileDialogNameFilters' conversion of "name¬pattern" lists into Qt
 * filters, and BrowseForFolder, ShowFileDialog and InputBox. Those helpers are answered either by
 * a DialogScript, which records each request and hands out queued answers in order, or by real Qt
 * dialogs. Real dialogs are caught by ModalWindows, whose callback inspects the dialog, may fill
 * it in, and returns the result code that ends it. The fixture switches to the real desktop so
 * that the real dialogs can open.
 */
#include "ui/dialogs.h"

#include "support/dialog_script.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>

#include <gtest/gtest.h>

namespace velkor {
namespace {

class DialogsTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        test::UseRealDesktop();
    }
};

// Pairs alternate name and pattern around "¬". Patterns joined by ";" become space-separated,
// "*.*" becomes "*", a name with no pattern gets "(*)", and an empty string gives no filters.
TEST(FileDialogFilters, PairsBecomeQtFilters) {
    struct Case {
        QString filter;
        QStringList filters;
    };
    const Case cases[] = {
        {"(*.*) All Files¬*.*", {"(*.*) All Files (*)"}},
        {"Text Files¬*.txt;*.log¬All¬*.*", {"Text Files (*.txt *.log)", "All (*)"}},
        {"Archives¬*.grf", {"Archives (*.grf)"}},
        {"Odd one", {"Odd one (*)"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(FileDialogNameFilters(c.filter), c.filters) << c.filter.toStdString();
}

// Three answers are queued for four requests. Answers are used in order, so the InputBox, which
// has none left, returns "" while still being recorded.
TEST_F(DialogsTest, ScriptedAnswersAndRequests) {
    test::DialogScript dialogs;
    dialogs.Answer("/srv/backups/");
    dialogs.Answer("/");
    dialogs.Answer("/tmp/export.txt");
    // A trailing separator is removed from the chosen folder.
    EXPECT_EQ(BrowseForFolder(nullptr, "Select the directory.."), "/srv/backups");
    EXPECT_EQ(BrowseForFolder(nullptr, "Select the directory.."), "/"); // the root keeps its separator
    EXPECT_EQ(ShowFileDialog(nullptr, true, "Enter the filename for this account..", "", "(*.*) All Files¬*.*", "", ""),
              "/tmp/export.txt");
    EXPECT_EQ(InputBox("Enter a name for this backup, if required.", "Create Backup..", "Manual Backup"), "");
    ASSERT_EQ(dialogs.Count(), 4);
    EXPECT_EQ(dialogs.Requests()[0].kind, DialogKind::Folder);
    EXPECT_EQ(dialogs.Requests()[2].kind, DialogKind::SaveFile);
    EXPECT_EQ(dialogs.Requests()[2].filter, "(*.*) All Files¬*.*");
    EXPECT_EQ(dialogs.Last().kind, DialogKind::Input);
    EXPECT_EQ(dialogs.Last().defaultText, "Manual Backup");
    // The input request is also logged as an event named after the dialog's title.
    EXPECT_EQ(test::EventLog().last(), "dialog:Create Backup..");
}

TEST_F(DialogsTest, TheSaveDialogAsksBeforeOverwriting) {
    const QString dir = test::NewDirectory("export");
    test::WriteFile(dir + "/account.txt", "old");
    bool seen = false;
    test::ModalWindows windows([&](QDialog& dialog) -> std::optional<int> {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        // Any dialog other than the file dialog is rejected, so only the expected one can succeed.
        if (!files) return QDialog::Rejected;
        seen = true;
        EXPECT_EQ(files->objectName(), "ShowFileDialog");
        EXPECT_EQ(files->windowTitle(), "Enter filename for this character..");
        EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
        // Confirming an overwrite stays on, so an existing file makes the save dialog ask first.
        EXPECT_FALSE(files->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(files->nameFilters(), QStringList({"(*.*) All Files (*)"}));
        // The suffix is given without its dot.
        EXPECT_EQ(files->defaultSuffix(), "txt");
        // Qt's own list takes "*" from the filter: names without a dot show too.
        auto* model = files->findChild<QFileSystemModel*>();
        EXPECT_NE(model, nullptr);
        if (model) {
            EXPECT_EQ(model->nameFilters(), QStringList({"*"}));
        }
        files->selectFile(dir + "/account.txt");
        return QDialog::Accepted;
    });
    EXPECT_EQ(
        ShowFileDialog(nullptr, true, "Enter filename for this character..", "", "(*.*) All Files¬*.*", dir, "txt"),
        dir + "/account.txt");
    EXPECT_TRUE(seen);
    // Opened lists dialogs by object name, in the order they appeared.
    EXPECT_EQ(windows.Opened(), QStringList({"ShowFileDialog"}));
}

TEST_F(DialogsTest, RealDialogsCancelToAnEmptyAnswer) {
    const QString dir = test::NewDirectory("grf");
    test::WriteFile(dir + "/data.grf", "g");
    test::ModalWindows windows([&](QDialog& dialog) -> std::optional<int> {
        if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
            if (files->fileMode() == QFileDialog::ExistingFile) {
                EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptOpen);
                // Selecting and typing before rejecting shows that cancelling discards what was
                // chosen.
                files->selectFile(dir + "/data.grf"); // chosen, then cancelled
            }
        }
        if (auto* input = qobject_cast<QInputDialog*>(&dialog)) input->setTextValue("typed");
        return QDialog::Rejected;
    });
    EXPECT_EQ(ShowFileDialog(nullptr, false, "Choose", "", "(*.*) All Files¬*.*", dir, ""), "");
    EXPECT_EQ(BrowseForFolder(nullptr, "Select.."), "");
    EXPECT_EQ(InputBox("Enter..", "Search", "default"), "");
    EXPECT_EQ(windows.Opened(), QStringList({"ShowFileDialog", "BrowseForFolder", "InputBox"}));
}

TEST_F(DialogsTest, TheFolderBrowserGivesTheFolderWithoutItsSeparator) {
    const QString dir = test::NewDirectory("ragnarok");
    test::ModalWindows windows([&](QDialog& dialog) -> std::optional<int> {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        EXPECT_NE(files, nullptr);
        if (!files) return QDialog::Rejected;
        EXPECT_EQ(files->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(files->windowTitle(), "Select the directory that Ragnarok is installed in..");
        // The folder is given with a trailing "/", which BrowseForFolder strips.
        files->setDirectory(dir + "/"); // the user went into the folder and chose it
        return QDialog::Accepted;
    });
    const QString chosen = BrowseForFolder(nullptr, "Select the directory that Ragnarok is installed in..");
    EXPECT_EQ(chosen, dir);
}

TEST_F(DialogsTest, TheInputBoxGivesTheTypedText) {
    test::ModalWindows windows([](QDialog& dialog) -> std::optional<int> {
        auto* input = qobject_cast<QInputDialog*>(&dialog);
        EXPECT_NE(input, nullptr);
        if (!input) return QDialog::Rejected;
        EXPECT_EQ(input->labelText(), "Enter the new Account ID you would like to assign to the selected account..");
        // With an empty title, the dialog takes the application's name.
        EXPECT_EQ(input->windowTitle(), QCoreApplication::applicationName()); // no title given
        // The default text is already in the field, so what is typed is added after it.
        EXPECT_EQ(input->textValue(), "7");
        input->setTextValue(input->textValue() + "5abc");
        return QDialog::Accepted;
    });
    EXPECT_EQ(InputBox("Enter the new Account ID you would like to assign to the selected account..", "", "7"),
              "75abc");
}

} // namespace
} // namespace velkor
