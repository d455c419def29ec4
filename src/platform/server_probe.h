#pragma once
// Finding the running Durnap servers: a process of ours whose executable is
// the server's program file. Paths are compared resolved and absolute, never
// by a bare program name, so a program of the same name elsewhere is no server.

#include <QList>
#include <QString>

namespace velkor {

// The ids of our running processes started from the program file; none when
// the path is empty or names no file.
QList<qint64> FindServerProcesses(const QString& executable);

bool IsServerRunning(const QString& executable);

} // namespace velkor
