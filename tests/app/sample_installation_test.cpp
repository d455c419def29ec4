// The sample installation as scripts/run-sample makes it, in either layout:
// the settings it writes lead the editors to its files, which load whole
// and save back unchanged.

#include "app/init_settings.h"
#include "core/settings.h"
#include "editors/accounts/waccountseditor.h"
#include "editors/accounts/wplayereditor.h"
#include "support/scripted_boxes.h"
#include "support/test_env.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"
#include "ui/controls/treeview.h"

#include <QLabel>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Parameterised on the layout: false builds the v1.10 layout, and true passes --cvs to the script
// for the CVS layout.
class SampleInstallation : public test::ProgramTest, public ::testing::WithParamInterface<bool> {
protected:
    bool Cvs() const { return GetParam(); }
    // Runs the script as the administrator would, up to the program's start.
    void Make() {
        // Each run gets a fresh directory, and the script builds the whole installation under it,
        // including the app/Velkor.ini that IniFile is pointed at below.
        made = test::NewDirectory(QStringLiteral("sample")) + QStringLiteral("/made");
        QStringList arguments{QStringLiteral(VELKOR_SOURCE_DIR "/scripts/run-sample")};
        if (Cvs()) arguments << QStringLiteral("--cvs");
        arguments << QStringLiteral("--make") << made;
        QProcess script;
        script.start(QStringLiteral("bash"), arguments);
        // The script gets thirty seconds at most. An ASSERT here returns from Make only, which is
        // why the tests wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(script.waitForFinished(30000));
        ASSERT_EQ(script.exitStatus(), QProcess::NormalExit);
        // The script's standard error is printed with the failure, so a broken script shows why it
        // failed.
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        IniFile = made + QStringLiteral("/app/Velkor.ini");
        InitSettings();
    }
    QString made;
};

// The name generator gives the instances the suffixes v110 and cvs instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Layouts, SampleInstallation, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "cvs" : "v110"; });

TEST_P(SampleInstallation, TheCharacterEditorLoadsItWholeAndSavesItUnchanged) {
    test::ScriptedMsgBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Make());
    EXPECT_EQ(IsDurnapV110, !Cvs());
    const QString players =
        made + (Cvs() ? QStringLiteral("/durnap/etc/players.txt") : QStringLiteral("/durnap/data/players.txt"));
    EXPECT_EQ(PlayersFile, players);
    const QByteArray before = test::ReadFile(players);
    wPlayerEditor editor;
    editor.OpenCharacterEditor();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // The text of the last box is printed when any box appeared, so an unexpected load error is
    // readable from the failure.
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().request.text.toStdString() : "");
    EXPECT_EQ(editor.tvwAccounts->Count(), 1 + 12 + 20); // the root, the accounts, the characters
    EXPECT_TRUE(editor.cmdSaveChanges->Enabled());
    EXPECT_EQ(editor.labStatus->text(), "All accounts information has been loaded..");
    // Saving with no edits must write players.txt back byte for byte, compared with the bytes read
    // before the editor opened.
    editor.SaveCharacterChanges();
    EXPECT_TRUE(editor.Saved());
    EXPECT_EQ(test::ReadFile(players), before);
}

TEST_P(SampleInstallation, TheAccountEditorLoadsEveryAccount) {
    test::ScriptedMsgBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(Make());
    wAccountsEditor editor;
    editor.FillAccountEditor();
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Last().request.text.toStdString() : "");
    // The account list holds the same 12 accounts the character tree shows under its root.
    EXPECT_EQ(editor.lvwAccounts->Count(), 12);
    EXPECT_TRUE(editor.cmdSaveChanges->Enabled());
}

} // namespace
} // namespace velkor
