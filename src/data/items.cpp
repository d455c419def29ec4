/*
 * Loads the global item table and answers look-ups on it by ID. LoadItems resets the globals and
 * reads the whole file. It parses the bytes through ParseItemTable and moves the rows and types
 * into ItemTable and ItemTypes, then sets ItemCount. ResolveItemID and ResolveItemIDType find the
 * first row whose ID matches exactly and read that row's NAME or TYPE field.
 */
#include "data/items.h"

#include "core/error_report.h"
#include "core/general.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "platform/text_lines.h"

namespace velkor {

void ResetItemTable() {
    // The reset runs before every load, so a missing file or a read error leaves an empty table,
    // not the previous one.
    ItemTable = ItemRows();
    ItemTypes = {};
    ItemCount = 0;
}

void LoadItems(const QString& itemFile) {
    ResetItemTable();
    if (!FileExists(itemFile)) return;

    const QString message = QStringLiteral("There was an error while trying to load the items database file.");
    const QString routine = QStringLiteral("LoadItems()");
    QByteArray bytes;
    QString readError;
    if (!ReadWholeFile(itemFile, &bytes, &readError)) {
        ReportError(message, itemFile, routine, QString(), QStringLiteral("sBuffer = "),
                    {ErrorNumber::kPathFileAccess, ErrorDescription(ErrorNumber::kPathFileAccess) +
                                                       QStringLiteral(" (") + readError + QStringLiteral(")")});
        return;
    }
    ItemTableParse parse = ParseItemTable(bytes);
    // ItemRows keeps its own copy of the text, so the raw file is released before the table is
    // moved into place.
    bytes = QByteArray();
    ItemTable = std::move(parse.rows);
    ItemTypes = std::move(parse.types);
    ItemCount = ItemTable.Count();
    // Any other failure removes its own line, leaving fewer rows than the cap. A failed load with
    // exactly 4097 rows can therefore only be the row cap.
    if (parse.failed && ItemCount == kItemTableMaxRows) {
        // A limit of the table, not a fault of the file: the rest of the items
        // are still in the file and in the Item Editor.
        const QString most = FormatThousands(kItemTableMaxRows);
        ReportMessage(QStringLiteral("The items database holds more than ") + most +
                          QStringLiteral(" items. Only the first ") + most +
                          QStringLiteral(" are read for the item picker, the monster drops and the character "
                                         "inventory: the others cannot be picked and show there without a name. The "
                                         "Item Editor lists and saves every item.|File: ") +
                          itemFile,
                      kIconWarning, QStringLiteral("Message"));
        return;
    }
    // Every other failure is reported together with the offending line.
    if (parse.failed)
        ReportError(message, itemFile, routine, QString(), QStringLiteral("sBuffer = ") + parse.failedLine,
                    parse.error);
}

QString ResolveItemID(const QString& id) {
    const int row = ItemTable.FindId(id);
    // Field 1 is NAME.
    return row < 0 ? QString() : ItemTable.Field(row, 1).toString();
}

std::int32_t ResolveItemIDType(const QString& id) {
    const int row = ItemTable.FindId(id);
    if (row < 0) return 0;
    std::int32_t type = 0;
    // TYPE is read again from the row's field 3 rather than taken from ItemTypes. A value that
    // does not fit 32 bits is reported and gives 0.
    if (!ItemFieldNumber(ItemTable.Field(row, 3), &type)) {
        ReportError(QStringLiteral("Error while resolving Item ID's type. Item ID = ") + id, QStringLiteral("-"),
                    QStringLiteral("ResolveItemIDType()"), QString(), QString(),
                    MakeError(ErrorNumber::kOverflow).Info());
        return 0;
    }
    return type;
}

} // namespace velkor
