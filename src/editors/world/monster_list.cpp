/*
 * Loads the monster file into the editor's list and writes it back. The load parses each line into
 * a shared MonsterTable and shows the table as source rows. Lines that belong to no row are kept
 * in MonsterCarry: those before each row, by list index, and those after the last row. The save
 * writes rows in list order, either as their original line bytes or rebuilt from their record,
 * together with the carried lines, through a temp-file replace. The editor is enabled again after
 * a load, and is disabled on failure.
 */
#include "editors/world/monster_list.h"

#include "core/general.h"
#include "ui/controls/listview.h"
#include "ui/controls/progressbar.h"
#include "ui/msgbox.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>

namespace velkor {
namespace {

// Sub-item 2 of a drops row holds the drop rate.
constexpr int kDropRateColumn = 2;

bool LoadFailed(MonsterListHost& host, const ErrorInfo& error) {
    // Whatever was read stays on view, but nothing may be saved from it.
    host.SetMonsterEditorEnabled(false);
    MsgBoxEx(QStringLiteral("There was an error while trying to load the Monster2.txt file. Please make sure you have "
                            "set the relevant options in the Settings window. The Durnap directory is currently set "
                            "to: '") +
                 DurnapDirectory + QStringLiteral("'||Error Description: ") + error.description,
             kIconWarning, kButtonsOkay, QStringLiteral("LoadMonsterData()"), 0, 0, false, false);
    return false;
}

// Column 1 shows field 0, sub-item n field n.
class MonsterListSource : public ListSource {
public:
    explicit MonsterListSource(std::shared_ptr<const MonsterTable> table) : table_(std::move(table)) {}
    // A row's key is "_id" followed by its field 0.
    QString Key(int row) const override { return QStringLiteral("_id") + table_->FieldText(row, 0); }
    QString Text(int row) const override { return table_->FieldText(row, 0); }
    QString SubItem(int row, int n) const override {
        // Sub-items outside 1 to kMonsterValueCount - 1 are empty.
        return n >= 1 && n < kMonsterValueCount ? table_->FieldText(row, n) : QString();
    }
    int SubItemCount(int) const override { return kMonsterValueCount - 1; }
    QString Tag(int row) const override { return table_->Record(row); }
    const MonsterTable& Table() const { return *table_; }

private:
    std::shared_ptr<const MonsterTable> table_;
};

const MonsterTable* MonsterTableOf(const ListItem* row) {
    // Rows with no source row, and rows from another kind of source, give null.
    if (!row || row->SourceRow() < 0) return nullptr;
    const auto* source = dynamic_cast<const MonsterListSource*>(row->Source());
    return source ? &source->Table() : nullptr;
}

// The table's rows go on view at once, also when the read stopped part way.
void ShowTable(ListView& list, const std::shared_ptr<MonsterTable>& table) {
    if (table->Count() > 0) list.AddSourceRows(std::make_shared<MonsterListSource>(table), table->Count());
}

} // namespace

const QStringList& MonsterColumnKeys() {
    static const QStringList keys = [] {
        QStringList list;
        const QStringList& fields = MonsterValueKeys();
        // Field 0 is skipped because it is the row's text. Each other field becomes "_" plus its
        // lowercased name, so entry 0 belongs to sub-item 1, which is list column 2.
        for (qsizetype i = 1; i < fields.size(); ++i) list.append(u'_' + fields[i].toLower());
        return list;
    }();
    return keys;
}

bool LoadMonsterData(MonsterListHost& host, MonsterCarry& carry, const QString& monsterFile) {
    // The carry is cleared first so that lines from an earlier load are not written out again.
    carry.Clear();
    RecoverInterruptedSave({monsterFile});
    ListView* list = host.MonsterList();
    ProgressBar* progress = host.MonsterProgress();
    if (FileExists(monsterFile)) {
        // The line count sets the progress maximum and the parser's reserve.
        const std::int32_t lines = CountLinesInFile(monsterFile, false);
        progress->SetMax(lines);
        progress->show();

        MonsterFileReader reader;
        if (!reader.Open(monsterFile)) return LoadFailed(host, reader.Error());
        MonsterParser parser;
        parser.Reserve(lines);
        auto table = std::make_shared<MonsterTable>();
        // The table reserves by the file's size in bytes.
        table->Reserve(QFileInfo(monsterFile).size());
        QStringList linesBefore;
        QByteArrayView line;
        int done = 0;
        while (reader.Next(&line)) {
            const int row = parser.AddLineTo(*table, line, &linesBefore);
            // Lines before a row are stored at index list->Count() + row. For example, with an
            // empty list, parsed row 2 resizes the vector to 3 and fills entry 2, while rows with
            // nothing before them keep empty entries from the resize.
            if (row >= 0 && !linesBefore.isEmpty()) {
                carry.linesBefore.resize(static_cast<size_t>(list->Count() + row + 1));
                // swap hands the lines over and leaves linesBefore empty for the next row.
                carry.linesBefore.back().swap(linesBefore);
            }
            progress->SetValue(++done);
        }
        // The table is shown before the failure check, so rows read before an error stay on view.
        ShowTable(*list, table);
        if (reader.Failed()) return LoadFailed(host, reader.Error());
        // Lines after the last row go out after the last row.
        carry.trailingLines = parser.PendingLines();
        progress->hide();
        host.SetMonsterEditorEnabled(true);
        if (parser.RepeatedCount() > 0)
            MsgBoxEx(RepeatedMonstersText(parser.RepeatedCount(), parser.RepeatedLines()), kIconWarning, kButtonsOkay,
                     QStringLiteral("LoadMonsterData()"), 0, 0, false, false);
        return true;
    }
    // A missing file is not an error: the editor is enabled with nothing read.
    host.SetMonsterEditorEnabled(true);
    return true;
}

bool SaveMonsterData(MonsterListHost& host, const MonsterCarry& carry, const QString& monsterFile) {
    ListView* list = host.MonsterList();
    ProgressBar* progress = host.MonsterProgress();
    host.SetMonsterEditorEnabled(false);
    // These come after SetMonsterEditorEnabled(false), which would otherwise leave both lists off
    // during the save.
    list->setEnabled(true);
    host.DropsList()->setEnabled(true);
    // processEvents lets the disabled controls and the progress bar repaint before the write runs.
    QCoreApplication::processEvents();

    const int rows = list->Count();
    progress->SetValue(0);
    progress->SetMax(rows);
    progress->show();
    ErrorInfo error;
    // Unchanged rows go out as their line's bytes; only edited ones are made
    // from their records.
    // The list shows one table: it is found once, not for every row.
    const MonsterTable* table = nullptr;
    const ListSource* source = nullptr;
    // The first row with a table gives both the table and its source, and the loop stops there.
    for (int n = 1; n <= rows && !table; ++n) {
        table = MonsterTableOf(list->Item(n));
        if (table) source = list->Item(n)->Source();
    }
    const auto lineOf = [list, table, source](int i, QByteArray& out) {
        // i is 0-based, while list items are 1-based.
        const ListItem* row = list->Item(i + 1);
        // Original bytes are used only for a row of this same source that has no tag of its own.
        // Any other row is written from its Tag.
        if (table && row->SourceRow() >= 0 && row->Source() == source && !row->HasOwnTag())
            table->AppendFileLine(out, row->SourceRow());
        else
            AppendMonsterLine(out, row->Tag());
    };
    const bool saved = WriteMonsterLines(
        monsterFile, rows, lineOf, carry, PausedTempFileReplace(QStringLiteral(".tmp")),
        [progress](int n) { progress->SetValue(n); }, &error);
    if (saved) return true;
    MsgBoxEx(ProgramName + QStringLiteral(" was unable to save the monster database! Due to this error, your previous "
                                          "monster2.txt database file has been restored."),
             kIconError, kButtonsOkay, QStringLiteral("SaveMonsterData() Error: ") + error.description, 0, 0, false,
             false);
    return false;
}

QString RebuildDropsList(const ListView& drops) {
    std::vector<DropSlot> entries;
    entries.reserve(static_cast<size_t>(drops.Count()));
    for (int n = 1; n <= drops.Count(); ++n) {
        const ListItem* row = drops.Item(n);
        // An entry's last field is true exactly when its row has a non-empty Tag.
        entries.push_back({row->Text(), row->SubItem(kDropRateColumn), row->Tag(), !row->Tag().isEmpty()});
    }
    return RebuildDropList(entries);
}

} // namespace velkor
