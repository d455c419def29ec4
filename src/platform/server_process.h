#pragma once
// Starting and stopping the Durnap servers, and reading what they print.
//
// A server runs detached from its absolute program path, with no arguments,
// never through a shell or a PATH search; what it prints goes, appended, to
// a log file of its own that only the user can read. Stopping sends SIGTERM
// to the processes of ours started from the server's file (server_probe).

#include <QByteArray>
#include <QString>

namespace velkor {

// The private log a server's output is appended to: in the private
// directory, named for the program and its path, so two installations never
// share one. "" without a private directory.
QString ServerLogFile(const QString& executable);

// Creates the file readable and writable by the user only, or makes an
// existing one so; its contents stay. False when that cannot be done.
bool MakePrivateFile(const QString& path, QString* error = nullptr);

struct ServerStart {
    bool started = false;
    qint64 pid = 0;
    QString error; // why it did not start
};

// Starts the program detached: no arguments, the directory as its working
// directory, stdout and stderr appended to the log.
ServerStart StartServerProcess(const QString& executable, const QString& directory, const QString& logFile);

// SIGTERM to every process of ours started from the program file; nothing
// waits for them to end. The number of processes signalled.
int TerminateServerProcesses(const QString& executable);

// At most the last maxBytes of the file, read by seeking; "" when it is
// missing or unreadable.
QByteArray ReadFileTail(const QString& path, qint64 maxBytes);

// At most maxBytes from the offset on; "" past the end or when unreadable.
QByteArray ReadFileFrom(const QString& path, qint64 offset, qint64 maxBytes);

// The file's size; -1 when it is missing or no regular file.
qint64 FileSizeOf(const QString& path);

} // namespace velkor
