/*
 * Fills the item picker's list from the in-memory item table through a type filter, and loads and
 * saves the Item Editor's list. A load parses item_db2.txt once into an ItemEditorTable, wrapped
 * in an ItemEditorSource that the list reads its cells from when asked. A save finds that table
 * again through the first source-backed row. It then writes the head lines, then each row in list
 * order, then the tail lines. A row goes out as its held lines followed by either its original
 * bytes or a line rebuilt from its tag and extra fields. Writing goes through a LineBatch into a
 * writer that replaces the file on commit.
 */
#include "dialogs/item_lists.h"

#include "core/error_report.h"
#include "core/general.h"
#include "core/settings.h"
#include "data/file_conventions.h"
#include "data/item_file.h"
#include "data/items.h"
#include "platform/text_lines.h"
#include "ui/controls/listview.h"
#include "ui/controls/progressbar.h"

#include <algorithm>
#include <memory>

namespace velkor {

// kItemFilterGeneral is 3, so it lists types 0 and 2 besides 3. Any other code matches exactly, so
// filter 4 lists type 4 only.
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
    // Capping by both ItemCount and the table size keeps the loop inside each of them.
    const int count = std::min<int>(ItemCount, ItemTable.Count());
    for (int row = 0; row < count; ++row) {
        std::int32_t id = 0;
        // An ID that does not read as a number ends the whole load after the report; rows already
        // added stay in the list.
        if (!ItemFieldNumber(ItemTable.Field(row, 0), &id)) {
            ReportError(QStringLiteral("Error while loading items into listview. lCount = ") + QString::number(row),
                        QStringLiteral("-"), QStringLiteral("LoadItemsIntoListView()"), QString(), QString(),
                        MakeError(ErrorNumber::kOverflow).Info());
            return;
        }
        if (id == 0) continue;
        // ItemTypes is indexed by the same row as ItemTable.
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

// The Item Editor's rows: text field 0, sub-item 1 field 1, sub-item n field
// n + 1 after it (JNAME has no column); no key.
class ItemEditorSource : public ListSource {
public:
    explicit ItemEditorSource(ItemEditorTable table) : table_(std::move(table)) {}
    QString Key(int) const override { return QString(); }
    QString Text(int row) const override { return table_.FieldText(row, 0); }
    QString SubItem(int row, int n) const override {
        // Sub-item 1 reads field 1 and sub-item n reads field n + 1, so sub-item 2 reads field 3
        // and field 2 is never shown. Out-of-range n gives "".
        if (n < 1 || n > kShownSubItems) return QString();
        return table_.FieldText(row, n == 1 ? 1 : n + 1);
    }
    int SubItemCount(int) const override { return kShownSubItems; }
    // The Tag is the record built from the table row, until the row holds a tag of its own.
    QString Tag(int row) const override { return table_.Record(row); }
    const ItemEditorTable& Table() const { return table_; }

private:
    ItemEditorTable table_;
};

// Only the first row with a source is looked at; if its source is not an ItemEditorSource, the
// result is null.
const ItemEditorTable* ItemTableOf(const ListView& list) {
    for (int i = 1; i <= list.Count(); ++i) {
        const ListItem* row = list.Item(i);
        if (row->SourceRow() < 0) continue;
        const auto* source = dynamic_cast<const ItemEditorSource*>(row->Source());
        return source ? &source->Table() : nullptr;
    }
    return nullptr;
}

} // namespace

bool LoadItemsIntoEditor(ItemEditorHost& host, const QString& itemFile) {
    const QString routine = QStringLiteral("LoadItemsIntoEditor()");
    // This runs before the existence check and the read, so both see the file after recovery.
    RecoverInterruptedSave({itemFile});
    if (!FileExists(itemFile)) {
        // In FTP mode the file is the program directory's own copy, which no
        // download fills: the Durnap directory has nothing to do with it.
        const bool ownCopy = FtpEnabled && itemFile == AppDirectory + QStringLiteral("item_db2.txt");
        ReportError(ownCopy ? QStringLiteral("The Items database file doesn't appear to exist in Velkor's directory. "
                                             "In FTP mode the Item Editor edits the copy of item_db2.txt in Velkor's "
                                             "directory, which is never downloaded or uploaded: please copy "
                                             "item_db2.txt from the FTP server to ") +
                                  itemFile + QStringLiteral(" and open the Item Editor again.")
                            : QStringLiteral("The Items database file doesn't appear to exist. Please use the Settings "
                                             "window to set the correct path to your Durnap directory."),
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
    // The table takes the bytes by move and is shared with the list through the shared_ptr.
    auto source = std::make_shared<ItemEditorSource>(ItemEditorTable::Parse(std::move(bytes)));
    const int count = source->Table().Count();
    // A file of passed-over lines alone gives no row, and so nothing to save.
    if (count > 0) host.ItemList()->AddSourceRows(std::move(source), count);
    return true;
}

bool SaveItemsFromEditor(ItemEditorHost& host, const QString& itemFile) {
    ListView* list = host.ItemList();
    ProgressBar* progress = host.ItemProgress();
    const int rows = list->Count();
    // The table is null when no row comes from an editor source. No head or tail lines are then
    // written, and every row is rebuilt from its Tag.
    const ItemEditorTable* table = ItemTableOf(*list);

    LineFileWriter writer;
    // A failed open only clears ok: the progress bar still shows, the loop does not run, and the
    // failure is reported at the end.
    bool ok = writer.Open(itemFile, PausedTempFileReplace(QStringLiteral(".new")));
    progress->SetValue(0);
    progress->SetMax(rows);
    progress->show();

    LineBatch batch(writer);
    const auto writeHeld = [&](QByteArrayView block) {
        // Once a line fails, ok short-circuits and no further lines are added.
        ForEachHeldLine(block, [&](QByteArrayView line) { ok = ok && batch.Add(line); });
    };
    if (ok && table) writeHeld(table->HeadLines());
    for (int i = 1; ok && i <= rows; ++i) {
        const ListItem* row = list->Item(i);
        const int tableRow = table && row->Source() ? row->SourceRow() : -1;
        // A row's held lines go out just before it, so they follow the row after a sort.
        if (tableRow >= 0) writeHeld(table->HeldLines(tableRow));
        if (tableRow >= 0 && !row->HasOwnTag()) {
            // An unchanged row goes out as its line's bytes.
            table->AppendFileLine(batch.Line(), tableRow);
        } else {
            // A rebuilt row keeps its fields beyond the shown ones through ExtraFields; a row
            // without a table row has none.
            const QString extra = tableRow >= 0 ? table->ExtraFields(tableRow) : QString();
            AppendFileBytes(batch.Line(), ItemLine(row->Tag(), extra));
        }
        // batch.Line() gathers the current line and End finishes it; progress then advances to i
        // of rows.
        ok = ok && batch.End();
        progress->SetValue(i);
    }
    if (ok && table) writeHeld(table->TailLines());
    // Done comes before Commit, so every batched line is in the writer before the file is
    // replaced.
    ok = ok && batch.Done();
    ok = ok && writer.Commit();
    if (ok) return true;
    // Abort drops the pending replacement, and the report carries the writer's own error.
    writer.Abort();
    ReportError(QStringLiteral("There was an error while trying to save the Items database."), itemFile,
                QStringLiteral("SaveItemsFromEditor()"), QString(), QString(), writer.Error());
    return false;
}

} // namespace velkor
