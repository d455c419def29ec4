#pragma once
// The Monster Editor: monster2.txt as a list of rows, one per monster, each
// holding its MonsterRecord. One field of the shown monster is retyped in the
// value box; the drops list shows the monster's drop slots; a monster is found
// by part of its name. Save Changes writes the file the window opened (and
// uploads it in FTP mode); Cancel Changes and the close box drop the edits.
//
// The value box writes into the monster and the field the window keeps as
// shown (ShownMonster, ShownField): every move of either list's selection
// shows the box anew, so what Qt makes current never redirects an edit.
// Drop changes likewise go into the shown monster and the drop row last
// clicked (ShownDrop); the item picker reaches them through MonsterDropsTarget.

#include "data/monster_file.h"
#include "data/temp_files.h"
#include "dialogs/drops_target.h"
#include "editors/world/editor_window.h"
#include "editors/world/monster_list.h"

#include <QPointer>
#include <QTime>

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;

namespace velkor {

class ListItem;
class ListView;
class MultiRule;
class ProgressBar;
class QelTextBoxXP;
class xpcmdbutton;

class wMonsterEditor : public WorldEditorWindow, public MonsterListHost, public MonsterDropsTarget {
    Q_OBJECT
public:
    // mainWindow is hidden while the editor is open and shown again when it closes.
    explicit wMonsterEditor(QWidget* mainWindow = nullptr);
    ~wMonsterEditor() override;

    // The loaded Monster Editor, or null.
    static wMonsterEditor* Instance();

    // The window's load: counter, lists, FTP copy, the monsters.
    void FillMonsterEditor();
    void SetupMonsterEditorLists();

    // What the loader, the writer and the drop routines use.
    ListView* MonsterList() override;
    ListView* DropsList() override;
    ProgressBar* MonsterProgress() override;
    void SetMonsterEditorEnabled(bool enabled) override;
    void SetMonsterEditorStatus(const QString& text) override;
    void ShowEditorStatus(const QString& text) override { SetMonsterEditorStatus(text); }
    QString ShownFieldName() const override;
    void RestoreShownValue(const QString& value) override;

    // What the item picker needs to add a drop to the shown monster.
    QString SelectedMonsterName() override;
    void StoreRebuiltDrops() override;

    // Event handlers.
    void SelectMonster(ListItem* row);
    void SelectDrop(ListItem* row);
    void RateDropOnDoubleClick();
    void AddMonsterDrop();
    void RemoveMonsterDrop();
    void RateMonsterDrop();
    void UpdateMonsterBatchButtons();
    void BatchAdjustSelectedMonster();
    void BatchAdjustAllMonsters();
    void ShowMonsterField();
    void StoreMonsterField();
    void SearchMonster();
    void RefuseMonsterSort();
    void SaveMonsterChanges();
    void CancelMonsterChanges();
    void RevealHiddenMessage();

    // The monster and the field row the value box shows and writes into.
    ListItem* ShownMonster() const { return shownMonster_; }
    ListItem* ShownField() const { return shownField_; }
    // The drop row Remove and Rate work on: the one last clicked, null when
    // the shown monster has no slots.
    ListItem* ShownDrop() const { return shownDrop_; }
    // The file this opening works on (its FTP copy or the configured file).
    const QString& WorkingMonsterFile() const { return monsterFile_; }
    bool WorksOnFtpCopy() const { return ftpCopy_; }
    // True once a load failed or found no monster: nothing can be saved.
    bool Locked() const { return locked_; }
    bool Saved() const { return saved_; }

    QLabel* imgHidden = nullptr;
    ListView* lvwMonsters = nullptr;
    QGroupBox* fraItemDrops = nullptr;
    ListView* lvwDrops = nullptr;
    xpcmdbutton* cmdDropsAdd = nullptr;
    xpcmdbutton* cmdDropsRemove = nullptr;
    xpcmdbutton* cmdDropRate = nullptr;
    QGroupBox* fraBatch = nullptr;
    MultiRule* linBatch = nullptr;
    QLabel* labDrops = nullptr;

protected:
    void UnloadEditor() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ShowFieldOf(ListItem* monster, ListItem* field);
    void SetDropButtons(bool removeWanted, bool rateWanted);
    void EditDropRate();
    void RunMonsterBatch(bool allRows);
    bool RefuseBadCharacters();
    void UploadCopy();
    void RestorePath();

    MonsterCarry carry_;
    ListItem* shownMonster_ = nullptr;
    ListItem* shownField_ = nullptr;
    ListItem* shownDrop_ = nullptr;
    std::unique_ptr<WindowTempFiles> copy_;
    QPointer<QWidget> mainWindow_;
    QString monsterFile_;
    QString configuredMonsterFile_;
    bool pathChanged_ = false;
    bool ftpCopy_ = false;
    bool locked_ = false;
    bool saved_ = false;
};

// Brings an open Monster Editor to the front, else opens one modelessly
// (deleted when it closes) and returns it.
QWidget* OpenMonsterEditor(QWidget* mainWindow);

// Tests: the clock that seeds the hidden picture's draw; an empty function
// restores the real clock.
void SetMonsterEditorClock(std::function<QTime()> clock);
QTime MonsterEditorClock();

} // namespace velkor
