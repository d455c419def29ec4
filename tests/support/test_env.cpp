#include "support/test_env.h"

#include "support/scripted_boxes.h"

#include "core/settings.h"
#include "platform/private_dir.h"
#include "platform/program_dir.h"
#include "platform/single_instance.h"
#include "ui/dialogs.h"
#include "ui/modal.h"
#include "ui/msgbox.h"
#include "ui/plain_message.h"
#include "ui/shell.h"
#include "ui/tray_icon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace velkor::test {
namespace {
QString runRoot;
int counter = 0;
} // namespace

void SetRunRoot(const QString& root) { runRoot = root; }

QString NewDirectory(const QString& stem) {
    const QString path = runRoot + QStringLiteral("/%1-%2").arg(stem).arg(++counter);
    QDir().mkpath(path);
    return path;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

void ResetProgramState() {
    SetProgramDirectoryOverride(NewDirectory(QStringLiteral("program")));
    SetPrivateDirectoryOverride(NewDirectory(QStringLiteral("private")));

    GameDirectory.clear();
    DurnapDirectory.clear();
    IsDurnapV110 = true;
    BackupLocation.clear();
    MaskPasswords = true;
    HideToSystray = true;
    WriteUnixFormat = false;
    SuppressRunningMsg = false;
    UseProxy = false;
    FtpEnabled = false;
    FtpLogging = true;
    FtpStayConnected = false;
    FtpHost.clear();
    FtpUsername.clear();
    FtpPassword.clear();
    FtpDirectory = QStringLiteral("/");
    RegistrationEnabled = false;
    RegistrationScript.clear();
    RegistrationHost.clear();
    RegistrationPort = 80;
    RegistrationFilePath.clear();
    RegistrationKeyCode.clear();
    LineTerminator = QStringLiteral("\r\n");
    TrackerPlayerCount = QStringLiteral("0");
    MsgBoxResultCode = 0;
    DeclareVars();
    QuittingFlag = false;
}

void CopyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            CopyTree(entry.filePath(), to + u'/' + entry.fileName());
        else
            QFile::copy(entry.filePath(), to + u'/' + entry.fileName());
    }
}

void InstallSafeDesktop() {
    SetDialogHook([](const DialogRequest&) -> std::optional<QString> { return QString(); });
    SetShellOpener([](const ShellRequest&) { return true; });
}

void UseRealDesktop() {
    SetDialogHook({});
    SetShellOpener({});
}

void ProgramTest::SetUp() {
    EventLog().clear();
    InstallSafeDesktop();
    ResetProgramState();
    programDir = AppDirectory;
    privateDir = PrivateDirectory();
    // The program's own tables sit beside it, as the build lays them out.
    CopyTree(QStringLiteral(VELKOR_SOURCE_DIR "/resources/Data"), programDir + QStringLiteral("Data"));
}

void ProgramTest::TearDown() {
    SetMsgBoxHook({});
    SetModalHook({});
    SetPlainMessageHook({});
    SetPreviousInstanceProbe({});
    TrayIcon::SetAvailabilityOverride(-1);
    InstallSafeDesktop();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        widget->close();
        widget->deleteLater();
    }
    QApplication::processEvents();
}

} // namespace velkor::test
