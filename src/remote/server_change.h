#pragma once
// A change of one or two database files on the FTP server that is as safe as
// a local save.
//
// Every file is first sent beside its target under a side name of our own
// ("<name>.velkor-upload") and checked whole. Then a commit record
// ("<first name>.velkor-commit", itself sent under a side name and renamed,
// so it only appears whole) marks the change as decided, and each file is
// put in place: the old file is renamed to "<name>.velkor-old", the side
// file to the name. The old copies and the record go last. A rename the
// server refuses puts the old files back (an "<record>.velkor-undo" marker
// first says so); a change the program or the connection did not end is
// finished (record only) or undone (record and marker) at the next
// connection, and side files of our names that no change owns are removed.
//
// When a reply does not come, the program connects again and looks before
// it says what the server holds.

#include "net/ftp_client.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace velkor {

struct ServerFileChange {
    int kind = 0;        // kFtpAccounts, kFtpPlayers, kFtpMonsters
    QString localPath;   // the whole new file
};

// What the server holds of one file after a change.
enum class ServerFileState {
    kOld,      // the whole old file (or none, as before)
    kNew,      // the whole new file
    kMaybeCut, // stored in place and the store failed: it may be cut
    kUnknown,  // the server could not be reached to look
};

struct ServerChangeOutcome {
    bool done = false;                   // every file on the server is the new one
    std::vector<ServerFileState> states; // per file, in the order given
    QString reason;                      // why it did not work, for the user
    bool storedInPlace = false;          // the user chose a store straight over the server's files
    bool asked = false;                  // the user was asked about a store in place
};

// Asked when the server refuses a file beside its target: true stores the
// files straight over the server's ones. why is the server's reply.
using StoreInPlaceAsk = std::function<bool(const QString& question)>;

// Changes the server's files of the kinds to the local files, as one change.
// False at once (nothing sent, states kOld) when FTP mode is off or another
// transfer is under way. The FTP Log lists every step.
ServerChangeOutcome ChangeServerFiles(const std::vector<ServerFileChange>& files, const StoreInPlaceAsk& askInPlace,
                                      const FtpProgress& progress = {});

// For the user, after a change that did not end well: what the server holds
// of each file, and what was wrong.
QString ServerChangeFailureText(const std::vector<ServerFileChange>& files, const ServerChangeOutcome& outcome);

// The window's Yes/No box for a store in place, default No; true for Yes.
bool AskStoreInPlace(const QString& question);

// Run by every transfer on a connection it has just made (the caller holds
// the connection): finishes or undoes a change that an earlier run or
// connection did not end, removes side files of our names left behind, and
// tells the user what was done. Cheap when nothing was left.
void RecoverServerChanges();

// For the tests: called with 0, 1, 2... before each command of a change or
// recovery that alters the server's files.
void SetServerChangeStepHook(std::function<void(int step)> hook);

} // namespace velkor
