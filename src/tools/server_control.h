#pragma once
// Starting, watching and stopping the three Durnap servers for the server
// control panel. A server is one of our processes started from its program
// file (LoginServerExe, CharServerExe, MapServerExe); what it prints is
// appended to a private log of its own, which the panel reads back.

#include <QColor>
#include <QString>

namespace velkor {

// The lamp states: 0 offline (red), 1 starting (orange), 2 online (green).
// Any other number is black; in calls that set several lamps 3 leaves one
// unchanged.
inline constexpr int kServerOffline = 0;
inline constexpr int kServerStarting = 1;
inline constexpr int kServerOnline = 2;
inline constexpr int kServerUnchanged = 3;
QColor ServerStatusColour(int state);

// How much of a server's log the panel shows: the end of it.
inline constexpr qint64 kConsoleTextBytes = 64 * 1024;

// SIGTERM to the char, login and map server, in that order; nothing waits.
void StopServers();
// The end of the server's log while it runs; a single blank when it does not.
QString GetConsoleText(const QString& title);
// The same, and whether the server runs.
QString GetConsoleText(const QString& title, bool* running);

// Why the server may not be started now (name as the event log says it:
// "login server"): its program path is not absolute, so starting it would
// search PATH for a program of that name, or it runs already. "" when it may.
QString ServerStartRefusal(const QString& executable, const QString& name);

// Starts one server unless ServerStartRefusal refuses it. The event for the
// Server Logs window when it did not start; "" when it did.
QString LaunchServer(const QString& executable, const QString& name);

} // namespace velkor
