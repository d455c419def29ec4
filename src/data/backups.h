#pragma once
// Backup folders of the account and character databases: one folder per
// backup directly under the backup location, named "yyyy-MM-dd - <name>",
// holding copies of accounts.txt, players.txt or both. Nothing else is
// stored; the list is read from the directory each time.
//
// Backups hold every password, so folders are made 0700 and copies 0600.
// Symbolic links are never followed: a folder that is a link is never
// emptied or written into, and links inside a folder are removed as links.

#include "core/errors.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace velkor {

inline const QString kBackupAccountsName = QStringLiteral("accounts.txt");
inline const QString kBackupPlayersName = QStringLiteral("players.txt");

// Today's date for naming a backup; tests set their own clock (an empty
// function gives the real one back).
QDate BackupToday();
void SetBackupClock(std::function<QDate()> today);

// "2003-10-08 - Manual Backup".
QString BackupFolderName(const QDate& day, const QString& name);

// Whether a directory entry is named as a backup: "dddd-dd-dd - " and at
// least one more character.
bool IsBackupFolderName(const QString& entry);
// The backup's name and date as the list shows them; empty for other names.
QString BackupNameOf(const QString& folderName);
QString BackupDateOf(const QString& folderName);

// Whether the name can become a folder under the backup location: not
// empty, no "/", "\" or control character, and not "." or "..".
bool IsAcceptableBackupName(const QString& name);

// The backup folders under the location (which ends in the separator),
// sorted by name, that is by date. Links to directories are listed too, so
// that they can be seen; they are left alone when removing. An unreadable
// or missing location gives none.
QStringList ListBackupFolders(const QString& location);

// Whether something exists at the path as a symbolic link (not followed).
bool IsSymbolicLink(const QString& path);
// Whether something of any kind exists at the path, a dangling link included.
bool PathExists(const QString& path);

// Makes the directory and any missing parents with mode 0700. True when it
// exists as a directory afterwards.
bool MakePrivateDirectory(const QString& path, ErrorInfo* error = nullptr);

// Copies the file through the safe replace: the copy appears complete or
// not at all. A new target is made with newFileMode.
bool CopyFileSafely(const QString& from, const QString& to, unsigned newFileMode, ErrorInfo* error = nullptr);

enum class FolderRemoval {
    kDone,   // emptied (and removed, when asked)
    kIsLink, // the folder is a symbolic link: nothing was touched
    kFailed, // a file could not be deleted, a sub-folder is inside, or the folder stayed
};

// Deletes every file and link in the folder; a sub-folder fails it (the
// entries deleted before stay deleted).
FolderRemoval EmptyBackupFolder(const QString& folder, ErrorInfo* error = nullptr);
// Empties the folder as above, then removes it.
FolderRemoval RemoveBackupFolder(const QString& folder, ErrorInfo* error = nullptr);

// One live file to take the backup's bytes.
struct RestoredFile {
    QString backupFile;
    QString liveFile;
};

// Puts the backup files in place of the live ones as one change: every
// backup file is read first (a missing one, a link or a directory fails
// the whole restore with nothing changed), then all live files are replaced
// together through the safe replace, each keeping its mode.
bool RestoreBackupFiles(const std::vector<RestoredFile>& files, ErrorInfo* error = nullptr);

} // namespace velkor
