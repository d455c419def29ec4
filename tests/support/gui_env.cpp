// The window tests' half of the per-test surroundings: no real desktop
// dialog or opener, no message box or modal hook left from the test before,
// and every top-level window closed after each test.

#include "support/scripted_boxes.h"
#include "support/test_env.h"

#include "dialogs/wequipmenteditor.h"
#include "dialogs/witemslist.h"
#include "dialogs/wmapselector.h"
#include "dialogs/wslider.h"
#include "platform/single_instance.h"
#include "ui/dialogs.h"
#include "ui/modal.h"
#include "ui/msgbox.h"
#include "ui/plain_message.h"
#include "ui/shell.h"
#include "ui/tray_icon.h"

#include <QApplication>
#include <QWidget>

namespace velkor::test {

void InstallSafeDesktop() {
    SetDialogHook([](const DialogRequest&) -> std::optional<QString> { return QString(); });
    SetShellOpener([](const ShellRequest&) { return true; });
}

void UseRealDesktop() {
    SetDialogHook({});
    SetShellOpener({});
}

void InstallWindowTestHooks() {
    SetProgramTestHooks(
        [] {
            EventLog().clear();
            InstallSafeDesktop();
            MsgBoxResultCode = 0;
            ResetSliderGlobals();
            ResetEquipmentEditorGlobals();
            ResetMapSelectorGlobals();
            ResetItemsListGlobals();
        },
        [] {
            SetMsgBoxHook({});
            SetModalHook({});
            SetPlainMessageHook({});
            SetPreviousInstanceProbe({});
            TrayIcon::SetAvailabilityOverride(-1);
            InstallSafeDesktop();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                widget->close();
                widget->deleteLater();
            }
        });
}

} // namespace velkor::test
