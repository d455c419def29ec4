/*
 * Decides the Account Editor's pruning rules, the deletion's confirmation text and the character
 * owners a deletion removes, and writes an account export. The rules work on a LOGINDATE string
 * and on sets of owning IDs. The idle rule compares LoginDay's result with PruneToday, which uses
 * the clock from SetPruneClock when one is set and the current date otherwise. ExportAccount
 * builds the whole content in memory, with the owner's players.txt lines from CharacterLinesOf,
 * and then writes it through a SafeFileWriter.
 */
#include "editors/accounts/account_pruning.h"

#include "core/error_report.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/record.h"
#include "data/character_lines.h"
#include "platform/safe_replace.h"
#include "platform/text_lines.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace velkor {
namespace {

// A function-local static that stays empty until SetPruneClock sets it; setting an empty function
// brings back the current date.
std::function<QDate()>& Clock() {
    static std::function<QDate()> clock;
    return clock;
}

// Years below this are rejected before QDate sees them.
constexpr int kMinYear = 100;

} // namespace

// A date of exactly five characters is neither never-logged-in here nor a day in LoginDay, so it
// matches neither rule 0 nor rule 2.
bool NeverLoggedIn(const QString& loginDate) { return loginDate.size() < 5; }

std::optional<QDate> LoginDay(const QString& loginDate) {
    if (loginDate.size() <= 5) return std::nullopt;
    const std::int64_t year = LeadingNumber(QStringView(loginDate).mid(0, 4));
    const std::int64_t month = LeadingNumber(QStringView(loginDate).mid(5, 2));
    const std::int64_t day = LeadingNumber(QStringView(loginDate).mid(8, 2));
    // The range check turns away numbers outside the calendar; month 4 with day 31 passes it and
    // is then rejected by QDate::isValid.
    if (year < kMinYear || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    const QDate date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    if (!date.isValid()) return std::nullopt;
    return date;
}

bool IdleForMoreThan(const QString& loginDate, std::int64_t days, const QDate& today) {
    const std::optional<QDate> day = LoginDay(loginDate);
    // daysTo counts day boundaries: with days = 10, a login 10 days before today does not match
    // and one 11 days before does; a login after today gives a negative count and never matches.
    return day && day->daysTo(today) > days;
}

bool HasNoCharacters(const std::optional<QString>& owner, const std::optional<QSet<QString>>& owners) {
    // Without the owners set, no account matches; an account with no owner ID always matches when
    // the set exists.
    if (!owners) return false;
    return !owner || !owners->contains(*owner);
}

QString PruneMatchStatus(int count) {
    if (count == 0) return QStringLiteral("No accounts matched your critera.");
    if (count == 1) return QStringLiteral("1 account matched and was selected.");
    return QString::number(count) + QStringLiteral(" accounts matched and were selected.");
}

QDate PruneToday() { return Clock() ? Clock()() : QDate::currentDate(); }

void SetPruneClock(std::function<QDate()> today) { Clock() = std::move(today); }

QString DeleteConfirmationText(const std::vector<std::pair<QString, QString>>& accounts) {
    QString list;
    for (const auto& [id, name] : accounts)
        list += QStringLiteral("        ") + id + QStringLiteral(" - ") + name + QStringLiteral("\r\n");
    return QStringLiteral(
               "Deleting the selected accounts will result in all player-related information (characters "
               "and such) and the accounts themselves being permanently deleted! Are you sure you want "
               "delete the following accounts?||    ACCOUNTS:|") +
           list;
}

// Set difference: deleted {5, 7} with remaining {7} gives {5}, since ID 7 still belongs to a kept
// account.
QSet<QString> CharacterOwnersToDelete(const QSet<QString>& deleted, const QSet<QString>& remaining) {
    QSet<QString> owners = deleted;
    owners.subtract(remaining);
    return owners;
}

QByteArray CharacterLinesOf(QByteArrayView players, QByteArrayView owner, QByteArrayView lineEnd) {
    QByteArray collected;
    ForEachLine(players, [&](QByteArrayView line, bool) {
        // Short lines and lines with no owner found are skipped; a matching line is copied
        // unchanged with lineEnd appended.
        if (line.size() < kMinCharacterLineLength) return;
        const std::optional<LineOwner> found = FindLineOwner(line);
        if (!found || line.sliced(found->start, found->length) != owner) return;
        collected.append(line.data(), line.size());
        collected.append(lineEnd.data(), lineEnd.size());
    });
    return collected;
}

bool ExportAccount(const QString& path, const QString& sAccount, bool bIncludeCharacters,
                   const std::optional<QString>& owner, const QString& playersFile) {
    const auto report = [&](const ErrorInfo& error) {
        ReportError(QStringLiteral("There was an error while exporting the selected account. bIncludeCharacters = ") +
                        (bIncludeCharacters ? QStringLiteral("True") : QStringLiteral("False")),
                    path, QStringLiteral("ExportAccount()"), QString(), QString(), error);
    };

    // The record line always ends in CR LF, whatever LineTerminator is.
    QByteArray content = ToFileBytes(RecordForFile(sAccount)) + QByteArrayLiteral("\r\n");
    bool playersFailed = false;
    ErrorInfo playersError;
    // Characters are added only when asked for, when the owner is known and when players.txt
    // exists; a missing players file is not an error.
    if (bIncludeCharacters && owner && QFileInfo::exists(playersFile)) {
        QByteArray players;
        QString detail;
        if (ReadWholeFile(playersFile, &players, &detail)) {
            content += CharacterLinesOf(players, ToFileBytes(*owner), ToFileBytes(LineTerminator));
        } else {
            // The record is still written, as far as the export got.
            playersFailed = true;
            playersError = {ErrorNumber::kPathFileAccess, detail};
        }
    }

    SafeFileWriter file;
    // The temporary file is made the user's alone before anything is written,
    // whatever mode an old file of that name had.
    const bool written = file.Open(path, kOwnTemporaryName, 0600) &&
                         ::chmod(QFile::encodeName(file.TemporaryPath()).constData(), 0600) == 0 &&
                         file.Write(content) && file.Commit();
    if (!written) {
        // The writer's error text is empty when only chmod failed, so that case gets its own text.
        const QString detail =
            file.Error().isEmpty() ? QStringLiteral("The file could not be made private.") : file.Error();
        file.Abort();
        report({ErrorNumber::kPathFileAccess, detail});
        return false;
    }
    // The players error is reported only after the record was written; when the write itself
    // failed, only the write error is reported.
    if (playersFailed) {
        report(playersError);
        return false;
    }
    return true;
}

} // namespace velkor
