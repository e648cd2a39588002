/*
 * Fills in the constants of the contacts view and passes its window, menu and command hooks on to
 * shared helpers.
 */
#include "Views/CView_Contacts.h"

#include "Dialogs/pages/ContactsOptionsPage.h"
#include "Views/ViewIds.h"

CView_Contacts::CView_Contacts()
{
    CView_Contacts::InitDefaults();
}

void CView_Contacts::InitDefaults()
{
    m_viewId = kViewContacts;
    m_iconId = 213;
    m_nameStringId = 1307;
    m_titleStringId = 1327;
    // The mask is 1: the view asks for contacts only, so the kind it loads first is also its only
    // one.
    m_interestMask = kViewDataContacts;
    m_firstDataNeed = kViewDataContacts;
}

bool CView_Contacts::Activate(HWND parent)
{
    return ActivateView(parent, L"Tvl:Contacts", L"Contacts View", WS_CHILD | WS_VISIBLE, false);
}

bool CView_Contacts::Deactivate()
{
    return HideBody();
}

void CView_Contacts::UpdateTitle()
{
    SetTitleText(GetTitle());
}

void CView_Contacts::UpdateMenuBar(bool force)
{
    ListMenuBarBody(force);
}

bool CView_Contacts::Paint(CMemoryDC& dc)
{
    PaintBackground(dc, m_hwnd);
    return true;
}

void CView_Contacts::OnCommand(UINT id, HWND control, UINT code)
{
    RunViewCommand(id, control, code);
}

int CView_Contacts::ShowOptions(HWND parent)
{
    // The page lives only for this call; its result takes the place of the base's kShowAllOptions.
    ContactsOptionsPage page;
    return static_cast<int>(page.Show(parent));
}
