/*
 * Builds the resizable item picker, lists the start-up item table by category and adds the picked
 * item to the list named by ItemsListTarget. FillItemsList fills the category combo from
 * kItemCategories, chooses the category from ItemsListFilterType and LockItemsListFilter, and
 * loads the list; after that, the combo reloads the list on each user choice. A double-click,
 * Enter or the dialog's accept key runs PickItem, which refuses repeats where the target kind
 * demands it and hands the item to PickDrop or PickInventoryItem. Drops take a rate from the
 * drop-rate dialog, and inventory items take their values from the equipment editor. The picker
 * closes after every pick attempt, whether or not a row was added.
 */
#include "dialogs/witemslist.h"

#include "core/numbers.h"
#include "core/settings.h"
#include "dialogs/item_dialog_art.h"
#include "dialogs/item_lists.h"
#include "dialogs/wdroprate.h"
#include "dialogs/wequipmenteditor.h"
#include "ui/controls/column_fit.h"
#include "ui/controls/dialog_keys.h"
#include "ui/controls/etched_rule.h"
#include "ui/controls/listview.h"
#include "ui/controls/statusbar.h"
#include "ui/controls/text_box.h"
#include "ui/modal.h"
#include "ui/msgbox.h"
#include "ui/twips.h"
#include "ui/window_parts.h"

#include <QComboBox>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

namespace velkor {

namespace {

// The height the status bar keeps at the bottom of every layout.
constexpr int kStatusBarHeight = 330; // twips

// Converts pixels to twips at 15 per pixel; the layout below works in twips and converts back with
// Twips.
int TwipsOf(int pixels) { return pixels * 15; }

} // namespace

// The list stored here is the drops list at creation; PickItem asks the editor for its drops list
// again at pick time.
ItemsListTargetList DropsItemsListTarget(MonsterDropsTarget& monsterEditor) {
    ItemsListTargetList target;
    target.kind = ItemsListTargetKind::Drops;
    target.list = monsterEditor.DropsList();
    target.drops = &monsterEditor;
    return target;
}

// No Monster Editor is set, so drops stays null and such a target never takes the drops path.
ItemsListTargetList InventoryItemsListTarget(ItemsListTargetKind kind, ListView& list) {
    ItemsListTargetList target;
    target.kind = kind;
    target.list = &list;
    return target;
}

// The target is emptied, so a pick after a reset adds nothing until a caller sets a new target.
void ResetItemsListGlobals() {
    ItemsListTarget = {};
    ItemsListFilterType = 0;
    LockItemsListFilter = false;
}

wItemsList::wItemsList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("wItemsList"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(WindowFont());
    setSizeGripEnabled(true);

    imgHeader = Named(new QLabel(this), QStringLiteral("imgHeader"));
    imgHeader->setPixmap(ItemsListHeaderPicture());
    imgHeader->setGeometry(Twips(90), Twips(90), Twips(480), Twips(480));
    labHeader = Named(new QLabel(this), QStringLiteral("labHeader"));
    labHeader->setText(QStringLiteral(
        "Here is the list of items that were present in your Items database. To select an item, simply "
        "double-click on it. Click either of the columns to sort the list using that column's alphabetical "
        "order."));
    labHeader->setWordWrap(true);
    HRule = new MultiRule(this, QStringLiteral("HRule"));
    labView = Named(new QLabel(QStringLiteral("Filter"), this), QStringLiteral("labView"));
    cboFilter = Named(new QComboBox(this), QStringLiteral("cboFilter"));
    lvwItems = Named(new ListView(this), QStringLiteral("lvwItems"));
    lvwItems->AddColumn(QStringLiteral("_id"), QStringLiteral("ID"), 952);
    lvwItems->AddColumn(QStringLiteral("_item"), QStringLiteral("Item"), 8782);
    // The item names take what the ID column leaves: the list never scrolls sideways.
    FitColumnsToView(lvwItems, 2);
    stbStatus = Named(new StatusBar(this), QStringLiteral("stbStatus"));
    stbStatus->setSizeGripEnabled(false);
    stbStatus->AddPanel(QStringLiteral("_general"), QStringLiteral("Loading ..."));

    connect(cboFilter, &QComboBox::activated, this, &wItemsList::FilterItemsList);
    connect(lvwItems, &ListView::ColumnClick, this, &wItemsList::SortItemsListByColumn);
    connect(lvwItems, &ListView::DblClick, this, &wItemsList::PickItem);
    connect(lvwItems, &ListView::KeyPress, this, &wItemsList::ItemsListKeyPress);
    // Enter picks and Escape rejects, as ItemsListKeyPress also does inside the list.
    UseDialogKeys(
        this, [this] { PickItem(); }, [this] { reject(); });

    // 5955 x 5940 twips with the border and caption.
    resize(Twips(5865), Twips(5520));
    CentreOnScreen(this);
    // The globals are read here, so the caller must set them before constructing the picker.
    FillItemsList();
}

void wItemsList::FillItemsList() {
    setWindowTitle(ProgramName + QStringLiteral(": Items List"));
    IncrementUsageCounter(QStringLiteral("ItemsList Launch Total"));

    cboFilter->clear();
    for (const ItemCategory& category : kItemCategories)
        cboFilter->addItem(QString::fromLatin1(category.text), category.code);

    // A code of no category opens on "All" with every item.
    int row = 0;
    // Example: ItemsListFilterType 6 matches the Card row, giving row 6 and code 6; 99 matches no
    // row and keeps row 0 with code -2.
    std::int32_t code = kItemFilterAll;
    for (int i = 0; i < cboFilter->count(); ++i) {
        if (cboFilter->itemData(i).toInt() == ItemsListFilterType) {
            row = i;
            code = ItemsListFilterType;
            break;
        }
    }

    // FilterItemsList returns at once while LoadingControls is set, so moving the combo here loads
    // nothing.
    LoadingControls = true;
    cboFilter->setCurrentIndex(row);
    cboFilter->setEnabled(false);
    // When unlocked, the combo is enabled and shows All; when locked, it stays disabled on the
    // caller's row.
    if (!LockItemsListFilter) {
        cboFilter->setEnabled(true);
        cboFilter->setCurrentIndex(0);
    }
    LoadingControls = false;

    // The caller's category, also when the free combo shows "All".
    LoadItemsIntoListView(*lvwItems, code);
    ShowLoadedStatus();
}

void wItemsList::ShowLoadedStatus() {
    // The count is of the rows now in the list, and the category is the combo's current text.
    stbStatus->SetPanelText(QStringLiteral("_general"), QStringLiteral("Loaded ") + FormatThousands(lvwItems->Count()) +
                                                            QStringLiteral(" items from the ") +
                                                            cboFilter->currentText() + QStringLiteral(" category."));
}

void wItemsList::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutItemsList();
}

void wItemsList::LayoutItemsList() {
    const int w = TwipsOf(width());
    const int h = TwipsOf(height());
    // Every width and height has a floor of 15 twips, so a very small window never gives a
    // negative size; the rule reaches 1000 twips past the right edge.
    labHeader->setGeometry(Twips(660), Twips(60), Twips(std::max(w - 1155, 15)), Twips(630));
    HRule->setGeometry(0, Twips(735), Twips(std::max(w + 1000, 15)), Twips(60));
    labView->setGeometry(Twips(90), Twips(915), Twips(390), Twips(210));
    cboFilter->setGeometry(Twips(465), Twips(870), Twips(std::max(w - 585, 15)), Twips(315));
    lvwItems->setGeometry(Twips(60), Twips(1320), Twips(std::max(w - 120, 15)), Twips(std::max(h - 1830, 15)));
    // Example: for a window 6000 twips high, the list runs from 1320 to 5490 twips and the status
    // bar from 5670 to the bottom.
    stbStatus->setGeometry(0, Twips(h - kStatusBarHeight), Twips(w), Twips(kStatusBarHeight));
}

void wItemsList::FilterItemsList(int row) {
    // Ignored while controls load and for a negative row; otherwise the list reloads from the
    // chosen row's code.
    if (LoadingControls || row < 0) return;
    lvwItems->Clear();
    LoadItemsIntoListView(*lvwItems, cboFilter->itemData(row).toInt());
    ShowLoadedStatus();
}

void wItemsList::SortItemsListByColumn(const ColumnHeader& header) {
    // Sorted once; rows added later are not placed by it.
    lvwItems->SetSortKey(header.index - 1);
    lvwItems->SetSorted(true);
    lvwItems->SetSorted(false);
}

void wItemsList::ItemsListKeyPress(int& keyAscii) {
    // Enter (13) picks and Escape (27) rejects; any other key is left as it is.
    if (keyAscii == 13) {
        keyAscii = 0;
        PickItem();
    } else if (keyAscii == 27) {
        keyAscii = 0;
        reject();
    }
}

bool wItemsList::RefuseDuplicate(ListView& target, const QString& pid, const QString& pname) {
    bool found = false;
    // Rows count from 1, and each row's ID text is compared to pid as exact text, so "501" and
    // "0501" differ.
    for (int i = 1; i <= target.Count() && !found; ++i) found = target.Item(i)->Text() == pid;
    if (!found) return false;
    // Weapons, Wearable, PetItems and None fall to default, so their repeats are allowed without a
    // message.
    switch (ItemsListTarget.kind) {
        case ItemsListTargetKind::Drops:
            MsgBoxEx(QStringLiteral("Sorry, you cannot add the ") + pname.toUpper() + QStringLiteral(" item to the ") +
                         ItemsListTarget.drops->SelectedMonsterName().toUpper() +
                         QStringLiteral(" monster because it already has this item in its Drops list."),
                     kIconWarning, kButtonsOkay, QStringLiteral("Duplicate Drop.."), 0, 0, false, false);
            return true;
        case ItemsListTargetKind::GeneralItems:
        case ItemsListTargetKind::Cards:
            MsgBoxEx(QStringLiteral("Sorry, this item already exists in your items list. If you want to increase the "
                                    "amount of this item the player is carrying, then please Edit the existing item "
                                    "and increase the Quantity value."),
                     kIconWarning, kButtonsOkay, QStringLiteral("Duplicate Item.."), 0, 0, false, false);
            return true;
        default:
            return false;
    }
}

void wItemsList::PickItem() {
    const ListItem* picked = lvwItems->SelectedItem();
    const ItemsListTargetList target = ItemsListTarget;
    // The drops path needs a Monster Editor with a drops list; a Drops target without one falls
    // back to target.list for the duplicate test but adds nothing.
    const bool drops = target.kind == ItemsListTargetKind::Drops && target.drops && target.drops->DropsList();
    ListView* list = drops ? target.drops->DropsList() : target.list.data();
    // Nothing is added when no row is selected, no list is found or the target kind is None.
    if (picked && list && target.kind != ItemsListTargetKind::None) {
        const QString pid = picked->Text();
        const QString pname = picked->SubItem(1);
        if (!RefuseDuplicate(*list, pid, pname)) {
            if (drops) {
                PickDrop(pid, pname);
            } else if (target.kind != ItemsListTargetKind::Drops) {
                PickInventoryItem(pid, pname);
            }
        }
    }
    // Every path reaches this, so the picker closes even when nothing was added or the pick was
    // refused.
    accept();
}

void wItemsList::PickDrop(const QString& pid, const QString& pname) {
    MonsterDropsTarget* monster = ItemsListTarget.drops;
    ListView* drops = monster->DropsList();
    // A slot of 0 means no empty slot; any other slot is a row number counting from 1.
    const std::int32_t slot = FindEmptyDropSlot(*drops);
    if (slot == 0) {
        // The picker is hidden before the message is shown; PickItem still accepts it afterwards.
        hide();
        MsgBoxEx(QStringLiteral("Sorry, but the selected item cannot be added to this monster's drops list.||The "
                                "reason for this is that the monster already has too many drops. Please Remove an "
                                "existing drop and then re-Add the ") +
                     pname.toUpper() + QStringLiteral(" drop again."),
                 kIconWarning, kButtonsOkay, QStringLiteral("Message"), 0, 0, false, false);
        return;
    }
    // The rate dialog opens on 50 in format 1; a cancel adds nothing and leaves the slot empty.
    if (!AskDropRate(this, QStringLiteral("50"), 1)) return;
    // Example: a rate of 5000 given in the stored form becomes "50" and is shown as "50%"; a rate
    // not above 0 becomes "0%".
    const QString rate = DropRateAnswerText(DropRateValue, DropRateFormat);
    ListItem* row = drops->Item(slot);
    row->SetText(pid);
    row->SetTag(pid);
    row->SetSubItem(1, pname);
    row->SetSubItem(2, rate + QStringLiteral("%"));
    // This is called after the row is filled, so the rebuilt drops include the new item.
    monster->StoreRebuiltDrops();
    monster->SetMonsterEditorStatus(QStringLiteral("The ") + pname + QStringLiteral(" item has been added to ") +
                                    monster->SelectedMonsterName() + QStringLiteral("'s drop list.."));
}

void wItemsList::PickInventoryItem(const QString& pid, const QString& pname) {
    const bool weapon = ItemsListTarget.kind == ItemsListTargetKind::Weapons;
    // These are set before the editor is constructed, because its constructor reads both; mode 0
    // means no existing row is edited.
    EquipmentEditorMode = 0;
    EquipmentEditorNotWeapon = weapon ? 0 : 1;
    {
        // The scope makes the editor get destroyed before its out-globals are read, and the
        // globals outlive it.
        wEquipmentEditor dialog(this);
        dialog.txtID->SetText(pid);
        dialog.txtName->SetText(pname);
        dialog.txtQuantity->SetText(QStringLiteral("1"));
        dialog.txtRefinementLevel->SetText(QStringLiteral("+0"));
        ShowModal(dialog);
    }
    // The list is read again after the modal editor, so a list destroyed meanwhile is seen as null
    // and nothing is added.
    ListView* list = ItemsListTarget.list.data();
    if (!EquipmentEditorAccepted || !list) return;
    // The row is built from the out-globals, so the ID and quantity appear as rounded 32-bit
    // integers; the refinement goes in column 3 only for weapons.
    ListItem* row = list->Add(QString::number(EquipmentEditorItemID));
    row->SetSubItem(1, EquipmentEditorName);
    row->SetSubItem(2, QString::number(EquipmentEditorQuantity));
    if (weapon) row->SetSubItem(3, EquipmentEditorRefine);
}

} // namespace velkor
