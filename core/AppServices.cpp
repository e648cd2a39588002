/*
 * Builds the OK/Cancel soft-key menu and shows message boxes whose texts come from string ids.
 * Both id-based functions end in AppMessageBox, so a single hook intercepts them as well as direct
 * calls.
 */
#include <devicecompat.h>

#include "core/AppServices.h"

#include "core/BaseServices.h"
#include "core/LanguageModule.h"
#include "core/RefString.h"

namespace {

constexpr UINT kStringOk = 407;
constexpr UINT kStringCancel = 409;

AppMessageBoxFn g_messageBoxHook = nullptr;

const wchar_t* CaptionText(UINT captionId)
{
    return captionId ? GetResString(captionId) : GetProductName();
}

} // namespace

HMENU CreateDialogMenu(int kind)
{
    if (kind != kDialogMenuOkCancel)
        return nullptr;
    HMENU menu = CreateMenu();
    if (!menu)
        return nullptr;
    AppendMenuW(menu, MF_STRING, kCmdDialogOk, GetResString(kStringOk));
    AppendMenuW(menu, MF_STRING, kCmdDialogCancel, GetResString(kStringCancel));
    return menu;
}

void SetAppMessageBoxHook(AppMessageBoxFn hook)
{
    g_messageBoxHook = hook;
}

int AppMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags)
{
    // The hook replaces the box entirely, and its return value reaches the caller as the pressed
    // button.
    if (g_messageBoxHook)
        return g_messageBoxHook(owner, text, caption, flags);
    return MessageBoxW(owner, text, caption, flags);
}

int ResMessageBox(HWND owner, UINT textId, UINT captionId, UINT flags)
{
    return AppMessageBox(owner, GetResString(textId), CaptionText(captionId), flags);
}

int ResMessageBox2(HWND owner, UINT textId1, UINT textId2, UINT captionId, UINT flags)
{
    RefString text(GetResString(textId1));
    text.Append(L"\n");
    text.Append(GetResString(textId2));
    // The joined text can come back as a null pointer, so an empty string stands in for it.
    return AppMessageBox(owner, text.c_str() ? text.c_str() : L"", CaptionText(captionId), flags);
}
