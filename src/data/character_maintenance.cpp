/*
 * Answers account-level questions about players.txt and rewrites it: whether an account owns
 * characters, which accounts own any, how many lines the tracker reports, and rewrites that give
 * characters new owner IDs or drop those of deleted accounts. Most routines first recover an
 * interrupted save. They then either read the file whole, or stream it through the line-level
 * rewrites into a SafeFileWriter replacement. That replacement is committed only when some line
 * moved or went, and aborted otherwise. IDs cross into the byte-level code as Latin-1.
 */
#include "data/character_maintenance.h"

#include "core/error_report.h"
#include "core/errors.h"
#include "core/general.h"
#include "core/messages.h"
#include "data/character_lines.h"
#include "data/file_conventions.h"
#include "platform/safe_replace.h"
#include "platform/text_lines.h"

#include <QFile>
#include <QFileInfo>

namespace velkor {
namespace {

// Missing and Failed differ in reporting: Failed has already had the line counter's report, while
// Missing is reported only by the callers that want it.
enum class Read { Ok, Missing, Failed };

// Reads players.txt; a file that exists but cannot be read gets the line
// counter's report, as every routine here gave it.
Read ReadPlayers(const QString& path, QByteArray* bytes) {
    // Recovery comes first, so a save cut short is put back before the existence check decides
    // Missing.
    RecoverInterruptedSave({path});
    if (!QFileInfo::exists(path)) return Read::Missing;
    if (ReadWholeFile(path, bytes)) return Read::Ok;
    CountLinesInFile(path, false);
    return Read::Failed;
}

// Every ID is turned to bytes the same way, so lookups compare like with like against the file's
// raw owner bytes.
QByteArray Latin1(const QString& text) { return text.toLatin1(); }

void ReportUpdateError(const QString& path, const ErrorInfo& error) {
    ReportError(QStringLiteral("Error while updating players' account IDs."), path,
                QStringLiteral("UpdatePlayersAccountID()"), QString(), QString(), error);
}

void ShowDeleteError(const ErrorInfo& error) {
    ReportMessage(ProgramName + QStringLiteral(" was unable to modify the player database! Due to this error, your "
                                               "previous players.txt database file has been restored."),
                  kIconError, QStringLiteral("DeleteAccountFromPlayers() Error: ") + error.description);
}

} // namespace

// A file that is missing or unreadable answers true, after the line counter's report.
bool AccountHasCharacters(const QString& accountID, const QString& playersFile) {
    QByteArray bytes;
    switch (ReadPlayers(playersFile, &bytes)) {
        case Read::Missing:
            // The report is given here because ReadPlayers reports only a failed read, not a
            // missing file.
            CountLinesInFile(playersFile, false);
            return true;
        case Read::Failed:
            return true;
        case Read::Ok:
            break;
    }
    return HasCharacterOf(bytes, Latin1(accountID));
}

std::optional<QSet<QString>> ReadCharacterOwners(const QString& playersFile) {
    QByteArray bytes;
    switch (ReadPlayers(playersFile, &bytes)) {
        case Read::Missing:
            CountLinesInFile(playersFile, false);
            return std::nullopt;
        case Read::Failed:
            return std::nullopt;
        case Read::Ok:
            break;
    }
    QSet<QString> owners;
    // Owners go back from Latin-1, mirroring Latin1() on the way in.
    for (const QByteArray& owner : CollectCharacterOwners(bytes)) owners.insert(QString::fromLatin1(owner));
    return owners;
}

void SetTrackerPlayerCount(const QString& playersFile) {
    RecoverInterruptedSave({playersFile});
    // No file means a count of zero.
    if (!QFileInfo::exists(playersFile)) {
        TrackerPlayerCount = QStringLiteral("0");
        return;
    }
    QByteArray bytes;
    QString readError;
    if (!ReadWholeFile(playersFile, &bytes, &readError)) {
        ReportError(QStringLiteral("There was an error while trying to retrieve the number of registered accounts on "
                                   "your server. This is used in the Tracker feature while submitting your server. The "
                                   "player count value will be set to zero."),
                    playersFile, QStringLiteral("SetTrackerPlayerCount()"), QString(), QString(),
                    {ErrorNumber::kPathFileAccess, readError});
        TrackerPlayerCount = QStringLiteral("0");
        return;
    }
    // Every line counts, empty ones and an unterminated last line included: "a\r\n\r\nb" gives 3.
    TrackerPlayerCount = QString::number(CountFileLines(bytes));
}

std::optional<RenumberedPlayers> RenumberPlayers(const QHash<QString, QString>& newIdByOld,
                                                 const QString& playersFile) {
    RenumberedPlayers result;
    QHash<QByteArray, QByteArray> map;
    // Pairs that map an ID to itself are left out. A map of only such pairs returns at once with
    // exists false, and the file is never read.
    for (auto it = newIdByOld.constBegin(); it != newIdByOld.constEnd(); ++it)
        if (it.key() != it.value()) map.insert(Latin1(it.key()), Latin1(it.value()));
    if (map.isEmpty()) return result;

    QByteArray bytes;
    switch (ReadPlayers(playersFile, &bytes)) {
        case Read::Missing:
            // A missing file leaves exists false and changed false.
            return result;
        case Read::Failed:
            return std::nullopt;
        case Read::Ok:
            break;
    }
    result.exists = true;
    // The read buffer itself becomes the result's bytes, so the file is held once.
    PlayersRewrite rewrite = RenumberCharacterLinesInPlace(std::move(bytes), map, Latin1(LineTerminator));
    // Renumbering stops only when a moving line's field 1 has no slot part; that is reported as
    // subscript out of range.
    if (!rewrite.ok) {
        ReportUpdateError(playersFile,
                          {ErrorNumber::kSubscriptOutOfRange, ErrorDescription(ErrorNumber::kSubscriptOutOfRange)});
        return std::nullopt;
    }
    result.changed = rewrite.changed;
    result.bytes = std::move(rewrite.bytes);
    return result;
}

std::optional<bool> StreamRenumberedPlayers(const QHash<QString, QString>& newIdByOld, SafeFileWriter& out,
                                            const QString& playersFile) {
    QHash<QByteArray, QByteArray> map;
    for (auto it = newIdByOld.constBegin(); it != newIdByOld.constEnd(); ++it)
        if (it.key() != it.value()) map.insert(Latin1(it.key()), Latin1(it.value()));
    // False means nothing was written and the caller should drop its replacement: no real move, or
    // no file.
    if (map.isEmpty() || !QFileInfo::exists(playersFile)) return false;
    QFile in(playersFile);
    // A path that exists but is no regular file, or cannot be opened, gets the line counter's
    // report.
    if (!QFileInfo(playersFile).isFile() || !in.open(QIODevice::ReadOnly)) {
        CountLinesInFile(playersFile, false);
        return std::nullopt;
    }
    const PlayersRewrite rewrite =
        RenumberCharacterLinesStreamed(in, map, Latin1(LineTerminator),
                                       [&out](QByteArrayView bytes) { return out.Write(bytes.data(), bytes.size()); });
    if (rewrite.ioFailed) {
        // ioFailed covers both the read and the write, so the writer's error wins when it has one,
        // and the reader's is used otherwise.
        ReportUpdateError(playersFile,
                          {ErrorNumber::kPathFileAccess, out.Error().isEmpty() ? in.errorString() : out.Error()});
        return std::nullopt;
    }
    if (!rewrite.ok) {
        ReportUpdateError(playersFile,
                          {ErrorNumber::kSubscriptOutOfRange, ErrorDescription(ErrorNumber::kSubscriptOutOfRange)});
        return std::nullopt;
    }
    return rewrite.changed;
}

bool UpdatePlayersAccountIDs(const QHash<QString, QString>& newIdByOld, const QString& playersFile) {
    bool moves = false;
    // The loop stops at the first pair that really moves an ID.
    for (auto it = newIdByOld.constBegin(); it != newIdByOld.constEnd() && !moves; ++it) moves = it.key() != it.value();
    if (!moves) return true;
    RecoverInterruptedSave({playersFile});
    // Streamed into the replacement: players.txt is never held whole.
    SafeFileWriter out;
    // The replacement is opened only for a regular file. Otherwise the stream step returns false
    // for a missing path, or nullopt for one it cannot open.
    if (QFileInfo(playersFile).isFile() && !out.Open(playersFile, QStringLiteral(".tmp"))) {
        ReportUpdateError(playersFile, {ErrorNumber::kPathFileAccess, out.Error()});
        return false;
    }
    const std::optional<bool> moved = StreamRenumberedPlayers(newIdByOld, out, playersFile);
    if (!moved) return false;
    // Nothing moved, so the replacement is dropped. The original keeps its empty lines and line
    // ends, which the rewrite would have dropped or normalised.
    if (!*moved) {
        out.Abort();
        return true;
    }
    // Only here does the new content take players.txt's place.
    if (!out.Commit()) {
        ReportUpdateError(playersFile, {ErrorNumber::kPathFileAccess, out.Error()});
        return false;
    }
    return true;
}

bool UpdatePlayersAccountID(const QString& oldID, const QString& newID, const QString& playersFile) {
    return UpdatePlayersAccountIDs({{oldID, newID}}, playersFile);
}

bool DeleteAccountsFromPlayers(const QSet<QString>& accountIDs, const QString& playersFile) {
    if (accountIDs.isEmpty()) return true;
    RecoverInterruptedSave({playersFile});
    // No file means no characters to remove.
    if (!QFileInfo::exists(playersFile)) return true;
    // Streamed into the replacement: players.txt is never held whole.
    QFile in(playersFile);
    if (!QFileInfo(playersFile).isFile() || !in.open(QIODevice::ReadOnly)) {
        ShowDeleteError({ErrorNumber::kPathFileAccess, ErrorDescription(ErrorNumber::kPathFileAccess)});
        return false;
    }
    SafeFileWriter out;
    if (!out.Open(playersFile, QStringLiteral(".tmp"))) {
        ShowDeleteError({ErrorNumber::kPathFileAccess, out.Error()});
        return false;
    }
    QSet<QByteArray> owners;
    for (const QString& id : accountIDs) owners.insert(Latin1(id));
    const PlayersRewrite rewrite =
        RemoveCharacterLinesStreamed(in, owners, Latin1(LineTerminator),
                                     [&out](QByteArrayView bytes) { return out.Write(bytes.data(), bytes.size()); });
    // Removal never fails a line, so only an I/O failure can stop this rewrite.
    if (rewrite.ioFailed) {
        ShowDeleteError({ErrorNumber::kPathFileAccess, out.Error().isEmpty() ? in.errorString() : out.Error()});
        return false;
    }
    // No owner matched, so aborting keeps the original byte for byte rather than a copy without
    // empty lines.
    if (!rewrite.changed) {
        out.Abort();
        return true;
    }
    if (!out.Commit()) {
        ShowDeleteError({ErrorNumber::kPathFileAccess, out.Error()});
        return false;
    }
    return true;
}

bool DeleteAccountFromPlayers(const QString& accountID, const QString& playersFile) {
    return DeleteAccountsFromPlayers({accountID}, playersFile);
}

} // namespace velkor
