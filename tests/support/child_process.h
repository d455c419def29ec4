#pragma once
// The helper programs the tests run (the FTP and HTTP servers): the first
// line they print, and their end by process id.

#include <QByteArray>

class QProcess;

namespace velkor::test {

// What the program prints up to its first line end, waiting at most the
// given time; less when it ends or the time runs out.
QByteArray ReadFirstLine(QProcess& process, int milliseconds);

// Ends the program: SIGTERM to its process id, SIGKILL when it lingers.
void EndProcess(QProcess& process);

} // namespace velkor::test
