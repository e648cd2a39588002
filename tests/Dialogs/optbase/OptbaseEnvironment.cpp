#include <windows.h>
#include <commctrl.h>

#include <aygshell.h>
#include <gtest/gtest.h>

#include "controls/DlgBar.h"
#include "controls/NumPad.h"
#include "controls/NumSel.h"
#include "controls/RemindSel.h"
#include "controls/TimeSel.h"

namespace {

// What start-up does for the dialogs: the common controls, the shell's edit
// class, the header bar and the input controls.
class OptbaseEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        SHInitExtraControls();
        InitDlgBar(DlgBarBaseHeight(96), nullptr);
        HINSTANCE exe = GetModuleHandleW(nullptr);
        RegisterTimeSelClass(true, exe);
        RegisterRemindSelClass(true, exe);
        RegisterNumSelClass(true, exe);
        RegisterNumPadClass(true, exe);
    }
};

[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new OptbaseEnvironment);

} // namespace
