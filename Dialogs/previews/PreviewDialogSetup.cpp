#include "Dialogs/previews/PreviewDialogSetup.h"

#include <aygshell.h>

#include "HTML Preview Control/HtmlPreviewDialog.h"
#include "controls/CBaseDialog.h"
#include "core/ProgramModule.h"

void SetUpPreviewDialog(CBaseDialog& owner, HWND dialog, HMENU menu, HtmlItemPreview* preview,
                        HWND& control)
{
    owner.CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(menu), FALSE, SHCMBF_HMENU);
    owner.OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                           SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
    control = nullptr;
    if (preview && preview->viewer.Create(dialog, ProgramModule()))
        control = preview->viewer.GetControl();
    // The dialog was sized before the control existed: laid out now, the
    // control leaves the header bar its place rather than starting under it.
    owner.OnSize(dialog, SIZE_RESTORED, 0, 0);
}
