/*
 * Builds the Pruning page and handles deleting and exporting the selected accounts. Six options on
 * the page pick a criterion, and Do it turns the matching rows of lvwAccounts into the selection;
 * pruning itself never removes anything. DeleteSelectedAccounts first takes the selected rows'
 * characters out of players.txt and only then removes the rows and their IDs.
 * ExportSelectedAccount writes one row's record, optionally with its characters, to a file the
 * user names. All four handlers return at once while Busy() holds. The two that ask a modal
 * question compare rowRemovals_ before and after it, so a row pointer taken before the question is
 * never used once rows have gone.
 */
#include "editors/accounts/waccountseditor.h"

// The Account Editor's Pruning page, and deleting and exporting accounts.

#include "core/general.h"
#include "core/numbers.h"
#include "data/character_maintenance.h"
#include "editors/accounts/account_pruning.h"
#include "editors/accounts/account_save.h"
#include "ui/controls/check_box.h"
#include "ui/controls/command_button.h"
#include "ui/controls/listview.h"
#include "ui/controls/pages.h"
#include "ui/controls/progressbar.h"
#include "ui/controls/text_box.h"
#include "ui/controls/toolbar.h"
#include "ui/controls/wrapping_option.h"
#include "ui/dialogs.h"
#include "ui/msgbox.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QFrame>
#include <QRadioButton>

namespace velkor {
namespace {

// ACCOUNTIDOLD is the key CharacterOwner and the delete step read for the ID under which
// players.txt holds a row's characters. LOGINDATE feeds the never-logged-in and idle-days
// criteria.
const QString kAccountIdOld = QStringLiteral("ACCOUNTIDOLD");
const QString kLoginDate = QStringLiteral("LOGINDATE");
// The sub-item holding an account's username, listed beside the row text in the delete question.
constexpr int kUsernameColumn = 1;

// The ID under which players.txt holds a row's characters: none for an
// account created in the window.
std::optional<QString> CharacterOwner(const ListItem* row) {
    // IsLoadedAccountRow decides. For any other row no field is read and the caller gets an empty
    // optional instead of an ID.
    if (!IsLoadedAccountRow(row)) return std::nullopt;
    return AccountField(row, kAccountIdOld);
}

} // namespace

// Lays out the six criterion options down the page, 420 twips apart, then one input place shared
// by txtValue and cboJob, the Do it button and a hidden progress bar. Only the first three options
// are enabled. The first is checked so that Do it always finds a criterion.
void wAccountsEditor::BuildPruningPage() {
    QFrame* page = fraContainer[1];
    static const char* const kCaptions[] = {
        "Select accounts that haven't yet logged-in.",
        "Select accounts that don't have any characters.",
        "Select accounts that haven't logged in for more than the specified number of days.",
        "Select accounts that have only one character that is lower then the specified base.",
        "Select accounts that have only one character that is lower than the specified job.",
        "Select accounts that have only one character that is the specified job class.",
    };
    // ChoosePruneCriterion compares these tags. _notloggedin locks txtValue, _onechartatjobclass
    // brings cboJob forward, and any other tag brings txtValue forward unlocked.
    static const char* const kTags[] = {"_notloggedin",        "_nologindays",       "_nologindays",
                                        "_onecharatbaselevel", "_onecharatjoblevel", "_onechartatjobclass"};
    for (int i = 0; i < int(optSelectAccounts.size()); ++i) {
        auto* option = new WrappingOption(QString::fromLatin1(kCaptions[i]), page);
        option->setObjectName(QStringLiteral("optSelectAccounts(%1)").arg(i));
        SetWidgetTag(option, QString::fromLatin1(kTags[i]));
        // Room for two lines each.
        option->setGeometry(Twips(150), Twips(90 + i * 420), Twips(6200), Twips(405));
        option->setEnabled(i < 3);
        optSelectAccounts[i] = option;
    }
    optSelectAccounts[0]->setChecked(true);

    cboJob = new QComboBox(page);
    cboJob->setObjectName(QStringLiteral("cboJob"));
    cboJob->setGeometry(Twips(150), Twips(2700), Twips(1800), Twips(330));
    txtValue = new QelTextBoxXP(page, QStringLiteral("txtValue"));
    txtValue->SetInputType(1);
    txtValue->SetAppearance(0);
    txtValue->SetHighlightOnFocus(true);
    txtValue->SetAlignment(2);
    // cboJob and txtValue share one rectangle. txtValue is raised over the list here, and
    // ChoosePruneCriterion later raises whichever one the chosen option needs.
    txtValue->setGeometry(Twips(150), Twips(2700), Twips(1800), Twips(330));
    txtValue->raise();
    cmdDoIt = new xpcmdbutton(page, QStringLiteral("cmdDoIt"));
    cmdDoIt->SetCaption(QStringLiteral("Do it"));
    cmdDoIt->setGeometry(Twips(2070), Twips(2693), Twips(1200), Twips(345));
    prgPrune = new ProgressBar(page);
    prgPrune->setObjectName(QStringLiteral("prgPrune"));
    prgPrune->setGeometry(Twips(150), Twips(3180), Twips(6165), Twips(255));
    // The bar is shown only during the players.txt scan of the no-characters criterion.
    prgPrune->hide();
}

// Each option's lambda captures its own index, which ChoosePruneCriterion checks against the array
// before using it.
void wAccountsEditor::ConnectDeletionAndPruning() {
    connect(cmdDeleteAccount, &xpcmdbutton::Click, this, [this] { DeleteSelectedAccounts(); });
    connect(cmdExportAccount, &xpcmdbutton::Click, this, [this] { ExportSelectedAccount(); });
    for (int i = 0; i < int(optSelectAccounts.size()); ++i)
        connect(optSelectAccounts[i], &QRadioButton::clicked, this, [this, i] { ChoosePruneCriterion(i); });
    connect(cmdDoIt, &xpcmdbutton::Click, this, [this] { SelectPruneMatches(); });
}

// ---- pruning ----

void wAccountsEditor::ChoosePruneCriterion(int index) {
    if (Busy() || index < 0 || index >= int(optSelectAccounts.size())) return;
    const QString tag = WidgetTag(optSelectAccounts[index]);
    QWidget* input = tag == u"_onechartatjobclass" ? static_cast<QWidget*>(cboJob) : static_cast<QWidget*>(txtValue);
    // The never-logged-in criterion takes no value, so txtValue is locked for it. Every other
    // choice unlocks it again.
    txtValue->SetLocked(tag == u"_notloggedin");
    input->setFocus();
    input->raise();
}

// Collects the list positions of matching rows, then makes exactly those the selection. Rows are
// walked from position 2, so the first account is never selected; it is also the one
// DeleteSelectedAccounts refuses to delete.
void wAccountsEditor::SelectPruneMatches() {
    if (Busy() || !cmdDoIt->Enabled()) return;
    const int option = SelectedOptionIndex(optSelectAccounts, 0);
    const std::int64_t days = LeadingNumber(txtValue->Text());
    // Only the idle-days criterion reads txtValue. A leading number of 0 is refused for it, so a
    // scan for "more than 0 days" is never run.
    if (option == kPruneIdleDays && days == 0) {
        SetAccountEditorStatus(QStringLiteral("Please enter a value."));
        txtValue->setFocus();
        return;
    }
    SetAccountEditorStatus(QStringLiteral("Please wait, processing.."));
    std::vector<int> matches;
    {
        // The scan walks the rows counted at its start: until it ends nothing
        // of the window acts and a close is refused.
        const WindowRoutine scanning(this, CloseWhileRunning::kRefused, RoutineInput::kBlocked);
        ResetEventPasses();
        const int rows = lvwAccounts->Count();
        // Positions are collected, not pointers, because SelectOnly looks each row up again by
        // position.
        const auto select = [&matches](ListItem* row) { matches.push_back(row->Index()); };
        if (option == kPruneNotLoggedIn) {
            for (int n = 2; n <= rows; ++n)
                if (ListItem* row = lvwAccounts->Item(n); NeverLoggedIn(AccountField(row, kLoginDate))) select(row);
        } else if (option == kPruneNoCharacters) {
            prgPrune->SetMax(rows);
            prgPrune->SetValue(0);
            prgPrune->show();
            // One read of players.txt for the whole run.
            const std::optional<QSet<QString>> owners = ReadCharacterOwners(files_.Players());
            for (int n = 2; n <= rows; ++n) {
                ListItem* row = lvwAccounts->Item(n);
                if (HasNoCharacters(CharacterOwner(row), owners)) select(row);
                prgPrune->SetValue(n);
                // Lets the progress bar repaint during the scan of every row.
                PassEvents();
            }
            prgPrune->hide();
        } else if (option == kPruneIdleDays) {
            // Today is read once, so every row is measured against the same day even if the scan
            // runs past midnight.
            const QDate today = PruneToday();
            for (int n = 2; n <= rows; ++n)
                if (ListItem* row = lvwAccounts->Item(n); IdleForMoreThan(AccountField(row, kLoginDate), days, today))
                    select(row);
        }
        // Called inside the routine, so the selection changes while window input is still blocked.
        SelectOnly(matches);
    }
    const int count = static_cast<int>(matches.size());
    // Pruning only selects: a shown row it left out no longer takes edits.
    if (shown_ && !shown_->Selected()) ForgetShownRow();
    SetAccountEditorStatus(PruneMatchStatus(count));
    // The result is shown on the Accounts page, where the new selection can be seen and acted on.
    ShowAccountEditorPage(tbrSections->Button(QStringLiteral("_accounts")));
    // The first match is brought into view.
    if (!matches.empty()) lvwAccounts->Item(matches.front())->EnsureVisible();
    // The first match, if any, has already been scrolled into view; focus goes to the list only
    // when it is enabled.
    if (lvwAccounts->isEnabled()) lvwAccounts->setFocus();
}

// ---- deleting ----

void wAccountsEditor::SelectOnly(const std::vector<int>& positions) {
    // Every selected row is cleared first, so positions that are not listed end unselected. An
    // empty list leaves nothing selected at all.
    for (ListItem* row : lvwAccounts->SelectedItems()) row->SetSelected(false);
    for (int position : positions) lvwAccounts->Item(position)->SetSelected(true);
}

// Collects the selected rows beyond the first, asks for confirmation, removes their characters
// from players.txt, and only then removes the rows. If players.txt cannot be changed, no row, ID
// or shown row is touched.
void wAccountsEditor::DeleteSelectedAccounts() {
    if (Busy() || !cmdDeleteAccount->Enabled()) return;
    std::vector<ListItem*> doomed;
    std::vector<std::pair<QString, QString>> listed;
    for (ListItem* row : lvwAccounts->SelectedItems()) {
        // Position 1 is the first account, which cannot be deleted, so it is skipped even when
        // selected.
        if (row->Index() < 2) continue;
        doomed.push_back(row);
        listed.emplace_back(row->Text(), row->SubItem(kUsernameColumn));
    }
    if (doomed.empty()) {
        SetAccountEditorStatus(
            QStringLiteral("No account to delete is selected (the first account cannot be "
                           "deleted).."));
        return;
    }
    // The removal count is read before the modal question. If any rows were removed while it was
    // open, the pointers in doomed may be stale and the method stops without acting.
    const quint64 removals = rowRemovals_;
    if (MsgBoxExResult(DeleteConfirmationText(listed), kIconQuestion, kButtonsYesNo, QStringLiteral("Message"), 0, 0,
                       false, true) == kResultNo)
        return;
    // The rows may have changed while the question was open.
    if (Busy() || removals != rowRemovals_) return;

    QSet<QString> deletedOwners;
    QSet<QString> remainingOwners;
    // Every loaded row's character owner goes into one of two sets. CharacterOwnersToDelete
    // therefore sees both the IDs being deleted and the IDs still held by remaining rows.
    QSet<const ListItem*> doomedSet(doomed.begin(), doomed.end());
    for (int n = 1; n <= lvwAccounts->Count(); ++n) {
        const ListItem* row = lvwAccounts->Item(n);
        if (!IsLoadedAccountRow(row)) continue;
        (doomedSet.contains(row) ? deletedOwners : remainingOwners).insert(AccountField(row, kAccountIdOld));
    }
    // players.txt is changed first, so a failure returns with the list, the ID index and shown_
    // exactly as they were.
    if (!DeleteAccountsFromPlayers(CharacterOwnersToDelete(deletedOwners, remainingOwners), files_.Players())) {
        SetAccountEditorStatus(QStringLiteral("No account was deleted: players.txt could not be changed.."));
        return;
    }
    for (ListItem* row : doomed) {
        // Each deleted ID leaves the ID index. shown_ is dropped if its row is among the deleted
        // ones, so no edit box writes into a removed row.
        ids_.Remove(row->Text());
        if (row == shown_) shown_ = nullptr;
    }
    lvwAccounts->Remove(doomed);
    // Bumped after the removal, so any question still open elsewhere sees its row pointers as
    // stale.
    ++rowRemovals_;

    bool wanted = false;
    // With more than the first row left, the last row is clicked, selected and scrolled to. With
    // only the first row, or none, left, nothing is shown and the list and edit controls are
    // disabled.
    if (lvwAccounts->Count() > 1) {
        ListItem* last = lvwAccounts->Item(lvwAccounts->Count());
        lvwAccounts_ItemClick(last);
        last->SetSelected(true);
        last->EnsureVisible();
        wanted = true;
    } else {
        shown_ = nullptr;
    }
    // Enabled states are changed only when the list's state differs from the one wanted.
    if (lvwAccounts->isEnabled() != wanted) {
        lvwAccounts->setEnabled(wanted);
        txtUsername->SetEnabled(wanted);
        txtPassword->SetEnabled(wanted);
        cboGender->setEnabled(wanted);
        chkGM->SetEnabled(wanted);
        cmdDeleteAccount->SetEnabled(wanted);
        cmdExportAccount->SetEnabled(wanted);
    }
    // One deleted row gets the singular message. Any other count is given through FormatThousands
    // in the plural message.
    SetAccountEditorStatus(doomed.size() == 1
                               ? QStringLiteral("The selected account was deleted.")
                               : QStringLiteral("The %1 selected accounts were deleted.")
                                     .arg(FormatThousands(static_cast<std::int64_t>(doomed.size()))));
}

// ---- exporting ----

void wAccountsEditor::ExportSelectedAccount() {
    if (Busy() || !cmdExportAccount->Enabled()) return;
    // The shown row is exported when it is selected; otherwise the list's selected item is used.
    // With neither, there is nothing to export.
    ListItem* row = shown_ && shown_->Selected() ? shown_ : lvwAccounts->SelectedItem();
    if (!row) return;
    const QString path = ShowFileDialog(this, true, QStringLiteral("Enter the filename for this account.."), QString(),
                                        QStringLiteral("(*.*) All Files¬*.*"), QString(), QString());
    if (path.isEmpty()) return;
    const quint64 removals = rowRemovals_;
    const bool withCharacters =
        MsgBoxExResult(QStringLiteral("Would you like to export this account's characters (if any) along with the "
                                      "account information, too?"),
                       kIconQuestion, kButtonsYesNo, QStringLiteral("Export Characters with Account.."), 0, 0, false,
                       false) == kResultYes;
    // The row may have gone while the questions were open.
    if (removals != rowRemovals_) return;
    // The row's tag, its record, is written to the chosen path. Characters are added only on a Yes
    // answer and are looked up by the row's character owner. The status reports the path only when
    // the export succeeds.
    if (ExportAccount(path, row->Tag(), withCharacters, CharacterOwner(row), files_.Players()))
        SetAccountEditorStatus(QStringLiteral("The account was exported to ") + path + QStringLiteral(".."));
}

} // namespace velkor
