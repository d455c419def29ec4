#include "dialogs/item_lists.h"

#include "core/error_report.h"
#include "core/general.h"
#include "data/file_conventions.h"
#include "data/item_file.h"
#include "data/items.h"
#include "platform/text_lines.h"
#include "ui/controls/listview.h"
#include "ui/controls/progressbar.h"

#include <algorithm>

namespace velkor {

bool ItemTypeInFilter(std::int32_t type, std::int32_t filter) {
    switch (filter) {
        case kItemFilterAll:
            return true;
        case kItemFilterGeneral:
            return type == 0 || type == 2 || type == 3;
        case kItemFilterPetItems:
            return type == 7 || type == 8;
        default:
            return type == filter;
    }
}

void LoadItemsIntoListView(ListView& list, std::int32_t filter) {
    const int count = std::min<int>(ItemCount, ItemTable.Count());
    for (int row = 0; row < count; ++row) {
        std::int32_t id = 0;
        if (!ItemFieldNumber(ItemTable.Field(row, 0), &id)) {
            ReportError(QStringLiteral("Error while loading items into listview. lCount = ") + QString::number(row),
                        QStringLiteral("-"), QStringLiteral("LoadItemsIntoListView()"), QString(), QString(),
                        MakeError(ErrorNumber::kOverflow).Info());
            return;
        }
        if (id == 0) continue;
        if (!ItemTypeInFilter(ItemTypes[static_cast<size_t>(row)], filter)) continue;
        ListItem* item = list.Add(ItemTable.Field(row, 0).toString());
        item->SetSubItem(1, ItemTable.Field(row, 1).toString());
    }
}

namespace {

// The shown sub-items: field 1, then fields 3 to 36.
constexpr int kShownSubItems = kItemFieldCount - 2;

ErrorInfo ReadError(const QString& detail) {
    return {ErrorNumber::kPathFileAccess,
            ErrorDescription(ErrorNumber::kPathFileAccess) + QStringLiteral(" (") + detail + QStringLiteral(")")};
}

} // namespace

bool LoadItemsIntoEditor(ItemEditorHost& host, const QString& itemFile) {
    const QString routine = QStringLiteral("LoadItemsIntoEditor()");
    if (!FileExists(itemFile)) {
        ReportError(QStringLiteral("The Items database file doesn't appear to exist. Please use the Settings window "
                                   "to set the correct path to your Durnap directory."),
                    itemFile, routine, QString(), QString(), MakeError(ErrorNumber::kFileNotFound).Info());
        return false;
    }
    QByteArray bytes;
    QString readError;
    if (!ReadWholeFile(itemFile, &bytes, &readError)) {
        ReportError(QStringLiteral("There was an error while trying to load the Items database into the Items Editor."),
                    itemFile, routine, QString(), QString(), ReadError(readError));
        return false;
    }
    ItemsEditorParse parse = ParseItemsForEditor(bytes);
    bytes = QByteArray();

    ListView* list = host.ItemList();
    const QString empty;
    for (size_t i = 0; i < parse.items.size(); ++i) {
        EditorItem& item = parse.items[i];
        const QStringList& f = item.fields;
        ListItem* row = list->Add(f.value(0));
        for (int n = 1; n <= kShownSubItems; ++n) {
            const int field = n == 1 ? 1 : n + 1;
            row->SetSubItem(n, field < f.size() ? f[field] : empty);
        }
        row->SetTag(item.record);
        if (!item.heldLines.isEmpty()) row->SetSubItem(kItemHeldLinesSubItem, item.heldLines);
        if (!item.extraFields.isEmpty()) row->SetSubItem(kItemExtraFieldsSubItem, item.extraFields);
        if (i == 0 && !parse.headLines.isEmpty()) row->SetSubItem(kItemHeadLinesSubItem, parse.headLines);
        if (i + 1 == parse.items.size() && !parse.tailLines.isEmpty())
            row->SetSubItem(kItemTailLinesSubItem, parse.tailLines);
        // The row shares what it needs; the rest goes now, so the next lines reuse its room.
        item = EditorItem();
    }
    return true;
}

bool SaveItemsFromEditor(ItemEditorHost& host, const QString& itemFile) {
    ListView* list = host.ItemList();
    ProgressBar* progress = host.ItemProgress();
    const int rows = list->Count();

    LineFileWriter writer;
    bool ok = writer.Open(itemFile, PausedTempFileReplace(QStringLiteral(".new")));
    progress->SetValue(0);
    progress->SetMax(rows);
    progress->show();

    const auto writeHeld = [&](const QString& block) {
        ForEachHeldLine(block, [&](QStringView line) { ok = ok && writer.WriteLine(line); });
    };
    const auto findHeld = [&](int subItem) {
        for (int i = 1; i <= rows; ++i) {
            QString block = list->Item(i)->SubItem(subItem);
            if (!block.isEmpty()) return block;
        }
        return QString();
    };
    if (ok) writeHeld(findHeld(kItemHeadLinesSubItem));
    for (int i = 1; ok && i <= rows; ++i) {
        const ListItem* row = list->Item(i);
        writeHeld(row->SubItem(kItemHeldLinesSubItem));
        ok = ok && writer.WriteLine(QStringView(ItemLine(row->Tag(), row->SubItem(kItemExtraFieldsSubItem))));
        progress->SetValue(i);
    }
    if (ok) writeHeld(findHeld(kItemTailLinesSubItem));
    ok = ok && writer.Commit();
    if (ok) return true;
    writer.Abort();
    ReportError(QStringLiteral("There was an error while trying to save the Items database."), itemFile,
                QStringLiteral("SaveItemsFromEditor()"), QString(), QString(), writer.Error());
    return false;
}

} // namespace velkor
