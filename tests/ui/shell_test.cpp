/*
 * Checks ShellExe, which opens a web address, document, folder or program through an opener and
 * reports any failure in one plain error box. test::ShellRecorder captures the opener requests and
 * test::RecordedPlainMessages collects the boxes. Each test installs the recorder before calling
 * ShellExe, then checks the recorded requests and boxes. The last test uses no recorder: it starts
 * a real script to confirm that arguments reach it as separate words that no shell interprets.
 */
#include "ui/shell.h"

#include "support/scripted_boxes.h"
#include "support/shell_recorder.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

class ShellExeTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        test::UseRealDesktop();
        dir = test::NewDirectory("shell");
    }

    void ExpectFailureBox() {
        ASSERT_EQ(boxes.Count(), 1);
        const PlainMessage& box = boxes.Shown()[0];
        EXPECT_EQ(box.icon, PlainIcon::Error);
        EXPECT_EQ(box.title, "ShellExe()");
        // The missing-file and failing-opener cases both end in this exact text, CRLF included.
        EXPECT_EQ(box.text, "An unexpected error occured:\r\n    Maybe file doesn't exist?");
    }

    QString dir;
    test::RecordedPlainMessages boxes;
};

TEST_F(ShellExeTest, AMissingFileShowsTheBoxOnceAndOpensNothing) {
    test::ShellRecorder shell;
    ShellExe(dir + "/players.txt", QString(), nullptr, 1, QString());
    ExpectFailureBox();
    EXPECT_EQ(shell.Count(), 0);
}

TEST_F(ShellExeTest, AddressesOfOtherSchemesAreNeverHandedOn) {
    test::ShellRecorder shell;
    // A file address, a script address and an empty string each give one box and no opening, three
    // boxes in all.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", ""})
        ShellExe(address, QString(), nullptr, 1, QString());
    EXPECT_EQ(shell.Count(), 0);
    EXPECT_EQ(boxes.Count(), 3);
}

TEST_F(ShellExeTest, EachKindGoesToItsOpener) {
    test::ShellRecorder shell;
    test::WriteFile(dir + "/Manual.html", "<html/>");
    test::WriteFile(dir + "/login-server", "#!/bin/sh\n");
    QFile::setPermissions(dir + "/login-server", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Arguments given with a web address are not part of the recorded path.
    ShellExe("https://example.org/a?b=1", "ignored", nullptr, 1, QString());
    ShellExe(dir + "/Manual.html", QString(), nullptr, 1, QString());
    ShellExe(dir, QString(), nullptr, 1, QString());
    // A relative name is resolved against the last argument, so it records the same absolute path
    // as the second call.
    ShellExe("Manual.html", QString(), nullptr, 1, dir); // relative to the directory
    // A quoted phrase stays one argument, and ;rm is passed as a plain word.
    ShellExe(dir + "/login-server", "--config \"my conf.txt\" ;rm", nullptr, 0, dir);
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_EQ(shell.Count(), 5);
    const auto& r = shell.Requests();
    EXPECT_EQ(r[0].target, ShellTarget::WebAddress);
    EXPECT_EQ(r[0].path, "https://example.org/a?b=1");
    EXPECT_EQ(r[1].target, ShellTarget::Document);
    EXPECT_EQ(r[1].path, QFileInfo(dir + "/Manual.html").absoluteFilePath());
    EXPECT_EQ(r[2].target, ShellTarget::Folder);
    EXPECT_EQ(r[3].path, r[1].path);
    EXPECT_EQ(r[4].target, ShellTarget::Program);
    EXPECT_EQ(r[4].arguments, QStringList({"--config", "my conf.txt", ";rm"}));
    EXPECT_EQ(r[4].directory, dir);
    EXPECT_EQ(r[4].showMode, 0);
}

TEST_F(ShellExeTest, AnOpenerThatFailsShowsTheBox) {
    test::ShellRecorder shell;
    shell.SetSucceeds(false);
    // With the opener set to fail, even a well-formed address ends in the same error box.
    ShellExe("http://127.0.0.1/", QString(), nullptr, 1, QString());
    ExpectFailureBox();
}

TEST_F(ShellExeTest, AProgramGetsItsArgumentsWithoutAShell) {
    // A real start: the program writes its arguments and working directory.
    const QString work = test::NewDirectory("work");
    const QString program = dir + "/echo-args";
    // The script writes to a temporary name and then renames it, so the poll below never reads a
    // half-written file.
    test::WriteFile(program,
                    "#!/bin/sh\npwd > started.tmp\nfor a in \"$@\"; do echo \"[$a]\" >> started.tmp; done\n"
                    "mv started.tmp started.txt\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Shell syntax in the arguments, ${IFS}, $(...) and ;, must reach the script as literal words
    // split only at spaces and quotes.
    ShellExe(program, "one \"two words\" ;touch${IFS}pwned $(touch pwned2)", nullptr, 0, work);
    EXPECT_EQ(boxes.Count(), 0);
    const QString out = work + "/started.txt";
    // Polls up to 100 times 50 ms, five seconds in all, for the script to finish.
    for (int i = 0; i < 100 && !QFileInfo::exists(out); ++i) QTest::qWait(50);
    ASSERT_TRUE(QFileInfo::exists(out));
    // The first line is the working directory, compared in canonical form; each argument follows
    // in brackets.
    EXPECT_EQ(QString::fromLatin1(test::ReadFile(out)),
              QDir(work).canonicalPath() + "\n[one]\n[two words]\n[;touch${IFS}pwned]\n[$(touch]\n[pwned2)]\n");
    // Neither marker file exists, so no argument was run as a command.
    EXPECT_FALSE(QFileInfo::exists(work + "/pwned"));
    EXPECT_FALSE(QFileInfo::exists(work + "/pwned2"));
}

} // namespace
} // namespace velkor
