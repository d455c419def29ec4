#pragma once
// The keys every small dialog answers to: Enter accepts and Escape cancels,
// wherever in the dialog the focus is, as its Accept and Cancel buttons do.
// The program's own buttons never click on Enter or Space, so Enter on a
// focused button does nothing (it is not taken as the dialog's Accept
// either); Escape there still cancels.
//
//     UseDialogKeys(this, [this] { cmdAccept_Click(); }, [this] { cmdCancel_Click(); });

#include <functional>

class QDialog;

namespace velkor {

// The keys reach the dialog from any of its controls; the handling ends
// with the dialog.
void UseDialogKeys(QDialog* dialog, std::function<void()> accept, std::function<void()> cancel);

} // namespace velkor
