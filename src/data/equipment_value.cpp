/*
 * Converts between a character's EQUIPMENT value and the editor's inventory rows. Reading splits
 * the value into entries with EquipmentEntries, then InventoryRowOf turns each entry into a row
 * whose record holds the key-mark-value pairs for later lookup. Writing runs BuildEquipmentValue,
 * then InventoryListText, then InventoryEntryText for each row. That last step merges the row's
 * shown ID, quantity and refinement with the placement and cards read back from its record, and
 * with the fields of the entry it came from.
 */
#include "data/equipment_value.h"

#include "core/numbers.h"
#include "core/record.h"
#include "core/url_encoding.h"

namespace velkor {
namespace {

// A full entry's field count; fields at this index and beyond are carried over unread when an
// entry is written back.
constexpr int kEntryFields = 11;

// From index 2 on, a key's index equals its entry field index; index 0 is paired with field 1 and
// index 1 with the given name.
const QString kKeys[] = {
    QStringLiteral("ID"),    QStringLiteral("NAME"),       QStringLiteral("QUANTITY"), QStringLiteral("PLACEMENT"),
    QStringLiteral("UNK1"),  QStringLiteral("REFINEMENT"), QStringLiteral("UNK2"),     QStringLiteral("CARD1"),
    QStringLiteral("CARD2"), QStringLiteral("CARD3"),      QStringLiteral("CARD4"),
};

// A field the entry lacks reads as "", so short entries never index past the list.
QString FieldAt(const QStringList& fields, qsizetype i) { return i < fields.size() ? fields[i] : QString(); }

QString RecordValue(const QString& record, const QString& key) {
    return GetField(record, key, RecordSeparator, RecordMark);
}

} // namespace

InventoryCategory InventoryCategoryOfType(std::int32_t type) {
    switch (type) {
        case 4:
        case 10:
            return InventoryCategory::Weapon;
        case 5:
            return InventoryCategory::Wearable;
        case 6:
            return InventoryCategory::Cards;
        case 7:
        case 8:
            return InventoryCategory::PetItems;
        default:
            return InventoryCategory::General;
    }
}

QStringList EquipmentEntries(const QString& value) { return value.split(u' ', Qt::SkipEmptyParts); }

QString InventoryRecordOf(const QString& entry, const QString& name) {
    const QStringList fields = entry.split(u',');
    // ID is field 1 and NAME comes from the item table; QUANTITY to CARD4 are fields 2 to 10.
    QString record = kKeys[0] + RecordMark + FieldAt(fields, 1) + RecordSeparator + kKeys[1] + RecordMark + name;
    // For example, "0,501,3,0,1,7,0,0,0,0,0" yields ID=501, NAME as given, QUANTITY=3,
    // PLACEMENT=0, UNK1=1, REFINEMENT=7 and so on up to CARD4.
    for (int i = 2; i < kEntryFields; ++i) record += RecordSeparator + kKeys[i] + RecordMark + FieldAt(fields, i);
    return record;
}

std::int32_t PlacementOf(const QString& record) {
    return RoundedLeadingNumber32(RecordValue(record, QStringLiteral("PLACEMENT")));
}

std::vector<PlacementBox> PlacementBoxesOf(std::int32_t placement) {
    std::vector<PlacementBox> boxes;
    // A zero or negative placement names no boxes, even when some of its low bits are set.
    if (placement <= 0) return boxes;
    for (const PlacementBit& p : kPlacementBits)
        if (placement & p.bit) boxes.push_back(p.box);
    return boxes;
}

InventoryRow InventoryRowOf(const QString& entry, const QString& name) {
    const QStringList fields = entry.split(u',');
    InventoryRow row;
    row.id = FieldAt(fields, 1);
    row.name = name;
    row.quantity = FieldAt(fields, 2);
    // A missing refinement field gives "+".
    row.refinement = QStringLiteral("+") + FieldAt(fields, 5);
    row.record = InventoryRecordOf(entry, name);
    row.entry = entry;
    return row;
}

bool RowKeepsEntry(const InventoryRow& row) {
    // A picked row has no entry to keep.
    if (row.entry.isEmpty()) return false;
    const QStringList fields = row.entry.split(u',');
    return row.id == FieldAt(fields, 1) && row.quantity == FieldAt(fields, 2) &&
           row.refinement == QStringLiteral("+") + FieldAt(fields, 5);
}

QString InventoryEntryText(const InventoryRow& row, bool weaponList) {
    const QStringList read = row.entry.isEmpty() ? QStringList() : row.entry.split(u',');
    // A short entry is the server's business until its row is edited.
    if (read.size() < kEntryFields && RowKeepsEntry(row)) return row.entry;
    // A field the entry lacks (or a picked row) takes a new item's value.
    const auto kept = [&](qsizetype i, const char* fresh) {
        return i < read.size() ? read[i] : QString::fromLatin1(fresh);
    };
    const auto number = [&](const char* key) { return NumberText(RecordValue(row.record, QLatin1String(key))); };
    QString refinement = row.refinement;
    // Strips the shown "+" so that "+7" is handed on as "7".
    refinement.remove(u'+');
    QStringList fields = {
        kept(0, "0"),        row.id,          row.quantity,
        number("PLACEMENT"), kept(4, "1"),    weaponList ? NumberText(refinement) : number("REFINEMENT"),
        kept(6, "0"),        number("CARD1"), number("CARD2"),
        number("CARD3"),     number("CARD4"),
    };
    // Fields past the eleventh are appended in their read order, after the rebuilt ones.
    for (qsizetype i = kEntryFields; i < read.size(); ++i) fields.append(read[i]);
    return fields.join(u',');
}

QString InventoryListText(const std::vector<InventoryRow>& rows, bool weaponList) {
    QString text;
    for (const InventoryRow& row : rows) text += InventoryEntryText(row, weaponList) + u' ';
    return text;
}

QString BuildEquipmentValue(const std::vector<InventoryRow>& weapons,
                            const std::vector<std::vector<InventoryRow>>& otherLists) {
    QString value = InventoryListText(weapons, true);
    for (const auto& list : otherLists) value += InventoryListText(list, false);
    // Drops only the single trailing blank left by the last list, so an empty inventory stays "".
    value.chop(value.endsWith(u' ') ? 1 : 0);
    return value;
}

QString ItemInfoAddressName(const QString& name) {
    QString squashed;
    squashed.reserve(name.size());
    for (QChar c : name) {
        if (c == u'_' || c == u' ' || c == u'\'') continue;
        // Only A to Z: other bytes (Korean names among them) keep their value.
        squashed.append(c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c);
    }
    return PercentEncodeBytes(squashed);
}

} // namespace velkor
