/*
 * Derives the look of a preview page from the options and the device, checks picture options and
 * places the HTML control in its rectangle.
 */
#include "Dialogs/previews/PreviewDialogStyle.h"

#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/CFontCache.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

#include <cwchar>
#include <iterator>

PreviewDialogStyle PreviewDialogStyle::FromOptions()
{
    PreviewDialogStyle style;
    COptions* options = GetOptions();
    CDeviceInfo* device = GetDeviceInfo();
    const bool eastAsian = device && device->IsEastAsian();
    if (options) {
        style.size = options->App.PreviewSize.GetValue();
        // An East-Asian device turns both weights off whatever the options say; noBold carries
        // that fact even without options.
        style.headerBold = !eastAsian && options->App.PrvHdrBold.GetValue() != 0;
        style.textBold = !eastAsian && options->App.PrvTextBold.GetValue() != 0;
    }
    style.noBold = eastAsian;
    // At most 31 characters are copied, so the last element of the zeroed array stays the
    // terminator.
    if (CFontCache* fonts = GetSystemFontCache())
        wcsncpy(style.face, fonts->GetFaceName(), std::size(style.face) - 1);
    return style;
}

const wchar_t* PagePictureOption(const wchar_t* option)
{
    return option && std::wcslen(option) >= 5 ? option : nullptr;
}

void FitPreviewControl(HWND control, const RECT& free)
{
    if (control)
        MoveWindow(control, free.left, free.top, free.right - free.left, free.bottom - free.top,
                   TRUE);
}
