/*
 * Runs a child copy of this test program so that one save is killed or paused before a numbered
 * file operation, then captures the files that were left behind. StartChild puts the test's values
 * in the child's environment under a prefix and adds the control variables without a prefix. It
 * then runs the same executable, filtered to one test. In the child, ArmStepFromEnvironment turns
 * those variables into a step hook. The hook either sends SIGKILL to its own process or writes a
 * "paused" marker and waits for a "go" marker in a control directory. The parent judges the
 * outcome with Finished and Passed, and reads the result with StateOf or CopyKeepingLinks.
 */
#include "support/kill_harness.h"

#include "platform/safe_replace.h"
#include "support/child_process.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace velkor::test {
namespace {

// Each value reaches the child as an environment variable under this prefix, so ChildValue("path")
// reads VELKOR_CHILD_path and cannot clash with the step variables below.
const QString kValuePrefix = QStringLiteral("VELKOR_CHILD_");
const char* const kKillStep = "VELKOR_KILL_STEP";
const char* const kPauseStep = "VELKOR_PAUSE_STEP";
const char* const kPauseControl = "VELKOR_PAUSE_CONTROL";
// Bounds both the whole child run and a paused child's wait for "go", in milliseconds.
constexpr int kChildTimeoutMs = 60000;

// Polls every 10 ms and gives false once the deadline passes with no file; marker files are how
// parent and child signal each other across the process boundary.
bool WaitForFile(const QString& path, int ms) {
    QDeadlineTimer deadline(ms);
    while (!QFileInfo::exists(path)) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(10);
    }
    return true;
}

std::unique_ptr<QProcess> StartChild(const QString& childTest, const QHash<QString, QString>& values,
                                     const QHash<QString, QString>& control) {
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Test values are prefixed; the control entries on the next line go in under their own names
    // so the child's hook can find them.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) env.insert(kValuePrefix + it.key(), it.value());
    for (auto it = control.constBegin(); it != control.constEnd(); ++it) env.insert(it.key(), it.value());
    child->setProcessEnvironment(env);
    // Merged channels let Passed print stdout and stderr together when the child's exit code is
    // not 0.
    child->setProcessChannelMode(QProcess::MergedChannels);
    // The gtest filter makes the child run only childTest, which arms its hook from the
    // environment built above.
    child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + childTest});
    return child;
}

// Waits for the child's end; false (after a failure) when it did not end.
bool Finished(QProcess& child) {
    // A child still running after the timeout is killed so it cannot outlive the test; the second
    // wait is bounded to 5 s.
    if (child.waitForFinished(kChildTimeoutMs)) return true;
    child.kill();
    child.waitForFinished(5000);
    ADD_FAILURE() << "the child did not end";
    return false;
}

// A child that ended by itself must have passed.
bool Passed(QProcess& child) {
    // A crash exit, such as a kill, counts as not passed without adding a failure; only a normal
    // exit is checked against code 0.
    if (child.exitStatus() != QProcess::NormalExit) return false;
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    return child.exitCode() == 0;
}

} // namespace

QString ChildValue(const QString& name) { return qEnvironmentVariable((kValuePrefix + name).toLatin1().constData()); }

void ArmStepFromEnvironment() {
    // When both are set, the kill step wins and the pause step is ignored.
    if (qEnvironmentVariableIsSet(kKillStep)) {
        const int killAt = qEnvironmentVariableIntValue(kKillStep);
        SetReplaceStepHook([killAt](int step) {
            // SIGKILL to its own pid ends the child at once with no cleanup, so the files stay
            // exactly as they were before this step; the parent then sees CrashExit.
            if (step == killAt) ::kill(::getpid(), SIGKILL);
        });
    } else if (qEnvironmentVariableIsSet(kPauseStep)) {
        const int pauseAt = qEnvironmentVariableIntValue(kPauseStep);
        const QString control = qEnvironmentVariable(kPauseControl);
        SetReplaceStepHook([pauseAt, control](int step) {
            if (step != pauseAt) return;
            // The marker tells the parent the step was reached; the child then blocks until the
            // parent writes "go" or the timeout passes.
            WriteFile(control + QStringLiteral("/paused"), "");
            WaitForFile(control + QStringLiteral("/go"), kChildTimeoutMs);
        });
    }
}

bool RunKilledChild(const QString& childTest, int step, const QHash<QString, QString>& values) {
    const std::unique_ptr<QProcess> child =
        StartChild(childTest, values, {{QString::fromLatin1(kKillStep), QString::number(step)}});
    if (!Finished(*child)) return false;
    // A crash exit means the hook fired at the step.
    if (child->exitStatus() == QProcess::CrashExit) return true;
    // Otherwise the save finished before reaching the step; Passed records a failure if the child
    // test failed, and the result is false either way.
    Passed(*child);
    return false;
}

// control_ is declared before process_, so it is already built when the child's environment is
// made from it.
PausedChild::PausedChild(const QString& childTest, int step, const QHash<QString, QString>& values)
    : control_(NewDirectory(QStringLiteral("control"))),
      process_(StartChild(
          childTest, values,
          {{QString::fromLatin1(kPauseStep), QString::number(step)}, {QString::fromLatin1(kPauseControl), control_}})) {
}

PausedChild::~PausedChild() { EndProcess(*process_); }

bool PausedChild::Paused() { return WaitForFile(control_ + QStringLiteral("/paused"), kChildTimeoutMs); }

bool PausedChild::Go() {
    WriteFile(control_ + QStringLiteral("/go"), "");
    // True only when the child ends by itself with exit code 0 after the go marker.
    return Finished(*process_) && Passed(*process_);
}

DirectoryState StateOf(const QString& dir) {
    DirectoryState state;
    const QDir listing(dir);
    // Hidden and system files are listed too, so leftovers of an interrupted save show up; the map
    // is sorted by name, so two states compare entry by entry.
    for (const QString& name : listing.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        state[name] = ReadFile(dir + u'/' + name);
    return state;
}

std::string NamesOf(const DirectoryState& state) {
    std::string names;
    // Each name is followed by a space, e.g. files a and b give "a b ".
    for (const auto& entry : state) names += entry.first.toStdString() + ' ';
    return names;
}

void CopyKeepingLinks(const QString& from, const QString& to) {
    QDir().mkpath(to);
    // Maps each file's device and inode to the first path it was copied to.
    std::map<std::pair<dev_t, ino_t>, QString> copied;
    const QDir listing(from);
    for (const QString& name : listing.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat st {};
        // ASSERT in a void function returns at once, leaving the copy incomplete, when a name
        // cannot be stat'ed.
        ASSERT_EQ(::lstat(QFile::encodeName(from + u'/' + name).constData(), &st), 0) << name.toStdString();
        const auto key = std::make_pair(st.st_dev, st.st_ino);
        const QString target = to + u'/' + name;
        // A later name with the same device and inode is hard-linked to the earlier copy. For
        // example, if a and b share one inode, a is copied and b becomes a link to to/a.
        if (const auto found = copied.find(key); found != copied.end()) {
            ASSERT_EQ(::link(QFile::encodeName(found->second).constData(), QFile::encodeName(target).constData()), 0);
            continue;
        }
        ASSERT_TRUE(QFile::copy(from + u'/' + name, target)) << name.toStdString();
        copied[key] = target;
    }
}

} // namespace velkor::test
