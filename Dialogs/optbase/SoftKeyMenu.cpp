/*
 * Builds a soft-key menu from a table: the fixed OK entry first, then a pop-up filled from the
 * table.
 */
#include "Dialogs/optbase/SoftKeyMenu.h"

#include "core/AppServices.h"
#include "core/LanguageModule.h"

namespace {

constexpr UINT kIdsOk = 407;

} // namespace

HMENU CreateSoftKeyMenu(UINT popupTextId, const SoftKeyMenuItem* items, int count)
{
    HMENU menu = CreateMenu();
    HMENU popup = CreatePopupMenu();
    if (!menu || !popup) {
        // Either creation can fail alone, so the one that worked is destroyed here.
        if (menu)
            DestroyMenu(menu);
        if (popup)
            DestroyMenu(popup);
        return nullptr;
    }
    AppendMenuW(menu, MF_STRING, kCmdDialogOk, GetResString(kIdsOk));
    for (int i = 0; i < count; ++i) {
        if (items[i].command == 0)
            AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(popup, MF_STRING, items[i].command, GetResString(items[i].textId));
    }
    // From here the pop-up belongs to menu and goes when menu is destroyed.
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), GetResString(popupTextId));
    return menu;
}
