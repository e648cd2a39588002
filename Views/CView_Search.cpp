/*
 * Sets up the search view for all three item kinds and forwards its hooks to shared helpers.
 */
#include "Views/CView_Search.h"

#include "Dialogs/pages/SearchOptionsPage.h"
#include "Views/ViewIds.h"

CView_Search::CView_Search()
{
    CView_Search::InitDefaults();
}

void CView_Search::InitDefaults()
{
    m_viewId = kViewSearch;
    m_iconId = 215;
    m_nameStringId = 1310;
    m_titleStringId = 1330;
    // The flags add up to 7, so the view is told about appointments, tasks and contacts alike;
    // appointments are still the kind loaded first.
    m_interestMask = kViewDataAppointments | kViewDataTasks | kViewDataContacts;
    m_firstDataNeed = kViewDataAppointments;
}

bool CView_Search::Activate(HWND parent)
{
    return ActivateView(parent, L"Tvl:Search", L"Search View", WS_CHILD | WS_VISIBLE, false);
}

bool CView_Search::Deactivate()
{
    return HideBody();
}

void CView_Search::UpdateTitle()
{
    SetTitleText(GetTitle());
}

void CView_Search::UpdateMenuBar(bool force)
{
    ListMenuBarBody(force);
}

bool CView_Search::Paint(CMemoryDC& dc)
{
    PaintBackground(dc, m_hwnd);
    return true;
}

void CView_Search::OnCommand(UINT id, HWND control, UINT code)
{
    RunViewCommand(id, control, code);
}

int CView_Search::ShowOptions(HWND parent)
{
    // The options page is a local object, so it is gone once its result is returned.
    SearchOptionsPage page;
    return static_cast<int>(page.Show(parent));
}
