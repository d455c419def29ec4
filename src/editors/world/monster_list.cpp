#include "editors/world/monster_list.h"

#include "core/general.h"
#include "core/record.h"
#include "ui/controls/listview.h"
#include "ui/controls/progressbar.h"
#include "ui/msgbox.h"

#include <QCoreApplication>

namespace velkor {
namespace {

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

void AddMonsterRow(ListView& list, const ParsedMonster& monster) {
    ListItem* row = list.Add(QStringLiteral("_id") + monster.id, monster.id);
    QStringView values[kMonsterValueCount + 1];
    static const QStringList prefixes = ElementPrefixes(MonsterRecordKeys());
    if (ValuesInKeyOrder(monster.record, prefixes, values)) {
        for (int n = 1; n < kMonsterValueCount; ++n) row->SetSubItem(n, values[n].toString());
    } else {
        const QStringList& keys = MonsterValueKeys();
        for (int n = 1; n < kMonsterValueCount; ++n)
            row->SetSubItem(n, GetField(monster.record, keys[n], RecordSeparator, RecordMark));
    }
    row->SetTag(monster.record);
}

} // namespace

const QStringList& MonsterColumnKeys() {
    static const QStringList keys = [] {
        QStringList list;
        const QStringList& fields = MonsterValueKeys();
        for (qsizetype i = 1; i < fields.size(); ++i) list.append(u'_' + fields[i].toLower());
        return list;
    }();
    return keys;
}

bool LoadMonsterData(MonsterListHost& host, MonsterCarry& carry, const QString& monsterFile) {
    carry.Clear();
    ListView* list = host.MonsterList();
    ProgressBar* progress = host.MonsterProgress();
    if (FileExists(monsterFile)) {
        const std::int32_t lines = CountLinesInFile(monsterFile, false);
        progress->SetMax(lines);
        progress->show();

        MonsterFileReader reader;
        if (!reader.Open(monsterFile)) return LoadFailed(host, reader.Error());
        MonsterParser parser;
        QByteArrayView line;
        int done = 0;
        while (reader.Next(&line)) {
            if (const ParsedMonster* monster = parser.AddLine(line)) {
                try {
                    AddMonsterRow(*list, *monster);
                } catch (const VelkorError& error) {
                    return LoadFailed(host, error.Info());
                }
                carry.linesBefore.push_back(monster->linesBefore);
                // The row holds what the list needs; the parser's copy can go.
                parser.Monsters().pop_back();
            }
            progress->SetValue(++done);
        }
        if (reader.Failed()) return LoadFailed(host, reader.Error());
        carry.trailingLines = parser.PendingLines();
        progress->hide();
        host.SetMonsterEditorEnabled(true);
        if (parser.RepeatedCount() > 0)
            MsgBoxEx(RepeatedMonstersText(parser.RepeatedCount(), parser.RepeatedLines()), kIconWarning, kButtonsOkay,
                     QStringLiteral("LoadMonsterData()"), 0, 0, false, false);
        return true;
    }
    host.SetMonsterEditorEnabled(true);
    return true;
}

bool SaveMonsterData(MonsterListHost& host, const MonsterCarry& carry, const QString& monsterFile) {
    ListView* list = host.MonsterList();
    ProgressBar* progress = host.MonsterProgress();
    host.SetMonsterEditorEnabled(false);
    list->setEnabled(true);
    host.DropsList()->setEnabled(true);
    QCoreApplication::processEvents();

    const int rows = list->Count();
    progress->SetValue(0);
    progress->SetMax(rows);
    progress->show();
    ErrorInfo error;
    const bool saved = WriteMonsterFile(
        monsterFile, rows, [list](int i) -> QString { return list->Item(i + 1)->Tag(); }, carry,
        PausedTempFileReplace(QStringLiteral(".tmp")), [progress](int n) { progress->SetValue(n); }, &error);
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
        entries.push_back({row->Text(), row->SubItem(kDropRateColumn), row->Tag(), !row->Tag().isEmpty()});
    }
    return RebuildDropList(entries);
}

} // namespace velkor
