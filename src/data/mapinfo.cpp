/*
 * Fills MapInfoTable from MapInfoFile. The whole file is read and each non-empty line is split at
 * TABs. The first three columns are stored in the next free row. Reading stops at the first line
 * with fewer than three columns, or once the table is full, and that one case is reported.
 */
#include "data/mapinfo.h"

#include "core/error_report.h"
#include "core/settings.h"
#include "platform/text_lines.h"

namespace velkor {

void LoadMapInfo() {
    const auto report = [](const ErrorInfo& error) {
        ReportError(QStringLiteral("There was an error while trying to load the Map data information."), MapInfoFile,
                    QStringLiteral("LoadMapInfo()"), QString(), QString(), error);
    };
    QByteArray bytes;
    QString readError;
    if (!ReadWholeFile(MapInfoFile, &bytes, &readError)) {
        report({ErrorNumber::kFileNotFound, ErrorDescription(ErrorNumber::kFileNotFound)});
        return;
    }
    bool failed = false;
    ForEachLine(bytes, [&](QByteArrayView raw, bool) {
        // After a failure every remaining line is ignored; empty lines are skipped without
        // counting.
        if (failed || raw.isEmpty()) return;
        const QString line = FromFileBytes(raw);
        const QStringList fields = line.split(u'\t');
        // Columns past the third are ignored. The 514th map line fails because kMaxMaps is 513.
        if (fields.size() < 3 || MapInfoCount >= kMaxMaps) {
            report({ErrorNumber::kSubscriptOutOfRange, ErrorDescription(ErrorNumber::kSubscriptOutOfRange)});
            failed = true;
            return;
        }
        MapInfoTable[MapInfoCount] = {fields[0], fields[1], fields[2]};
        ++MapInfoCount;
    });
}

int FindMapInfoIndex(const QString& name) {
    for (int i = 0; i < MapInfoCount; ++i)
        if (MapInfoTable[i][0] == name) return i;
    return -1;
}

void ResetMapInfoTable() {
    for (auto& row : MapInfoTable)
        for (QString& cell : row) cell.clear();
    MapInfoCount = 0;
}

} // namespace velkor
