#pragma once
// The line-level view of players.txt that the account tools need: whose a
// character line is, and rewrites that change only that. Every other byte of
// a line passes through untouched.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>

class QIODevice;

#include <functional>
#include <optional>

namespace velkor {

// Lines this short are no character lines for the account tools.
inline constexpr qsizetype kMinCharacterLineLength = 6;

// Where the owner of a line stands: part 0 of field 1 (fields split at TAB,
// parts at ","). Absent when the line has no field 1.
struct LineOwner {
    qsizetype start = 0;
    qsizetype length = 0;
    bool hasSlot = false; // field 1 has a second part
};
std::optional<LineOwner> FindLineOwner(QByteArrayView line);

// The result of a rewrite of players.txt computed in memory.
struct PlayersRewrite {
    bool ok = true;
    bool changed = false;  // some character moved or went
    QByteArray bytes;      // the new file, when ok
    QString failedLine;    // the line that stopped it, when not ok
    bool ioFailed = false; // a streamed rewrite could not read or write
};

// Gives every character whose owner is a key of newIdByOld the mapped ID, in
// one pass: each line's owner is looked up once, so no character moves twice.
// Empty lines are dropped, every other line is kept and ends with lineEnd.
// A moving line whose field 1 has no second part stops the rewrite.
PlayersRewrite RenumberCharacterLines(QByteArrayView file, const QHash<QByteArray, QByteArray>& newIdByOld,
                                      QByteArrayView lineEnd);

// Drops every character whose owner is in owners; empty lines are dropped,
// every other line is kept and ends with lineEnd.
PlayersRewrite RemoveCharacterLines(QByteArrayView file, const QSet<QByteArray>& owners, QByteArrayView lineEnd);

// The same two rewrites done in the file's own buffer, which becomes bytes:
// a file of hundreds of megabytes is then held once, not twice. When the
// rewrite stops, bytes is empty as above.
PlayersRewrite RenumberCharacterLinesInPlace(QByteArray&& file, const QHash<QByteArray, QByteArray>& newIdByOld,
                                             QByteArrayView lineEnd);
PlayersRewrite RemoveCharacterLinesInPlace(QByteArray&& file, const QSet<QByteArray>& owners, QByteArrayView lineEnd);

// The renumbering above, streamed: the file is read through a bounded buffer
// and the new file's bytes go to write as they come (bytes stays empty), so
// that a file of hundreds of megabytes is never held in memory. write
// returns false to stop.
PlayersRewrite RenumberCharacterLinesStreamed(QIODevice& in, const QHash<QByteArray, QByteArray>& newIdByOld,
                                              QByteArrayView lineEnd, const std::function<bool(QByteArrayView)>& write);

PlayersRewrite RemoveCharacterLinesStreamed(QIODevice& in, const QSet<QByteArray>& owners, QByteArrayView lineEnd,
                                            const std::function<bool(QByteArrayView)>& write);

// The owners of all character lines.
QSet<QByteArray> CollectCharacterOwners(QByteArrayView file);

// Whether some character line belongs to the account.
bool HasCharacterOf(QByteArrayView file, QByteArrayView accountId);

// The lines of a file as the line counter counts them: every line, empty
// ones too, and a last line without a line end.
qsizetype CountFileLines(QByteArrayView file);

} // namespace velkor
