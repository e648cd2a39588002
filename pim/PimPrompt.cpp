/*
 * Sends the program's questions through a replaceable function pointer, with MessageBoxW as the
 * fallback when none is set, and tells a Smartphone by its lack of a touch screen.
 */
#include <devicecompat.h>

#include "pim/PimPrompt.h"

#include "core/DeviceTraits.h"

namespace {

PimMessageBoxFn g_hook = nullptr;

} // namespace

int PimMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags)
{
    if (g_hook)
        return g_hook(owner, text, caption, flags);
    return MessageBoxW(owner, text, caption, flags);
}

void SetPimMessageBoxHook(PimMessageBoxFn hook)
{
    g_hook = hook;
}

bool IsSmartphoneEdition()
{
    return !GetDeviceTraits().touchScreen;
}
