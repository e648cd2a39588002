/*
 * Shows one item in an ItemCardView that fills a modal form. The item's address travels as the
 * dialog's init parameter into DWLP_USER, where later messages find it, so the item must outlive
 * the form. Edit runs the edit form on the same item, and the card is refilled only when the edit
 * was accepted and the save succeeded.
 */
#include "platform/pimstore/poom/ItemCardForm.h"

#include "platform/pimstore/poom/DeviceForm.h"
#include "platform/pimstore/poom/ItemCardView.h"
#include "platform/pimstore/poom/ItemEditForm.h"
#include "platform/pimstore/poom/PoomItem.h"

#include "platform/device/DialogTemplate.h"
#include "platform/devicefiles/DeviceGuard.h"

namespace tarvel::pimstore {

namespace {

constexpr UINT kEditCommand = 300;
constexpr UINT kCardId = 301;

INT_PTR CALLBACK CardProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG)
        SetWindowLongPtrW(dlg, DWLP_USER, lParam);
    // Messages that arrive before WM_INITDIALOG find no item and are left to the dialog manager.
    auto* item = reinterpret_cast<PoomItemBase*>(GetWindowLongPtrW(dlg, DWLP_USER));
    if (!item)
        return FALSE;
    if (HandleFormFrame(dlg, msg, wParam, lParam, kCardId, IDCANCEL))
        return TRUE;
    switch (msg) {
    case WM_INITDIALOG: {
        ShowDeviceForm(dlg, {L"Edit", kEditCommand}, {L"Close", IDCANCEL});
        // Measured after ShowDeviceForm, so the card gets the size the form has by then.
        RECT client{};
        GetClientRect(dlg, &client);
        SetFocus(ItemCardView::Create(dlg, client, kCardId, ItemCardContent(*item)));
        // FALSE keeps the dialog manager from moving the focus off the card.
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kEditCommand) {
            if (RunItemEditForm(*item, dlg) == IDOK && SUCCEEDED(item->Save()))
                ItemCardView::SetContent(GetDlgItem(dlg, kCardId), ItemCardContent(*item));
            SetFocus(GetDlgItem(dlg, kCardId));
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        // The action key has nothing to act on in the card.
        return LOWORD(wParam) == IDOK;
    default:
        break;
    }
    return FALSE;
}

} // namespace

INT_PTR RunItemCard(PoomItemBase& item, HWND owner)
{
    DialogTemplate t(WS_POPUP, FormTitleOfKind(item.Kind()), 100, 100, L"Tahoma");
    return DialogBoxIndirectParamW(
        GetModuleHandleW(nullptr), t.Get(), owner,
        GuardedDialogProcBy<ReportDeviceFault, CardProc, L"ItemCardForm">,
        reinterpret_cast<LPARAM>(&item));
}

} // namespace tarvel::pimstore
