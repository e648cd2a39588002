/*
 * Connects a view with its item list and passes requests for an item on to the main window or to a
 * dialog owned by the view's window.
 */
#include <devicecompat.h>

#include "Views/base/CViewBase.h"

#include "Dialogs/previews/ContactCard.h"
#include "Dialogs/previews/ItemDetailsDialog.h"
#include "Views/list/ItemListCtrl.h"
#include "Views/base/ViewLock.h"
#include "core/BaseServices.h"
#include "core/LanguageModule.h"

// The list is given m_hwnd as it is now, so the view's window must exist first.
void CViewBase::AttachListToWindow(ItemListCtrl& list, UINT emptyTextId)
{
    ViewLock::Ui lock(GetViewLock());
    list.SetWindow(m_hwnd, GetExeModule());
    list.SetEmptyText(GetResString(emptyTextId));
}

void CViewBase::PostAppCommand(UINT command)
{
    // Posted rather than sent, so the command runs after the current message is done.
    if (HWND main = GetMainWindowHandle())
        PostMessageW(main, WM_COMMAND, command, 0);
}

void CViewBase::OpenItemDetails(CEOID oid, int kind, double day, double occurrence)
{
    ItemDetailsDialog::Show(m_hwnd, oid, kind, day, 0, occurrence);
}

void CViewBase::OpenContact(CEOID oid)
{
    DisplayContactCard(m_hwnd, oid);
}
