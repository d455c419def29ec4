#pragma once
// Per-test surroundings: a fresh program directory and private directory for
// each test, the settings globals back at their start values, and no hooks
// left over from the test before.

#include "support/qt_print.h"

#include <QString>

#include <functional>

#include <gtest/gtest.h>

namespace velkor::test {

void SetRunRoot(const QString& root);

// A fresh directory under this run's root.
QString NewDirectory(const QString& stem = QStringLiteral("dir"));

// Writes bytes to a file, creating its directory.
void WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);
// Writes the bytes to the file, or, for a null text, leaves no file there.
void WriteOrRemoveFile(const QString& path, const QByteArray& bytes);

// Puts every settings and path global back to its start value and points
// the program and private directories at fresh ones. Called by ProgramTest.
void ResetProgramState();

// What the window tests add to each ProgramTest's set-up (before the state is
// reset) and tear-down; the window tests' main installs them.
using ProgramTestHook = std::function<void()>;
void SetProgramTestHooks(ProgramTestHook setUp, ProgramTestHook tearDown);

// Window tests only (support/gui_env.cpp):
// tests never show a real desktop dialog or open a browser: unless a test
// scripts them, dialogs are cancelled and the desktop "opens" nothing.
void InstallSafeDesktop();

// For the tests of the real opener and dialogs themselves.
void UseRealDesktop();

// Installs the two above as ProgramTest's hooks.
void InstallWindowTestHooks();

// Copies a directory tree.
void CopyTree(const QString& from, const QString& to);

// Base fixture of tests that use the program's globals: each test starts
// from a clean program directory (AppDirectory, IniFile...) of its own.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString programDir; // with trailing separator
    QString privateDir; // with trailing separator
};

} // namespace velkor::test
