/*
 * Gives a view its ids, window class and title, and forwards its events to shared helpers. The
 * constants are set during construction, before Activate creates the window.
 */
#include "Views/CView_Week.h"

#include "Dialogs/pages/WeekOptionsPage.h"
#include "Views/ViewIds.h"

CView_Week::CView_Week()
{
    // Named with its class because a virtual call in a constructor stops at this class: an
    // override in a derived class would not run.
    CView_Week::InitDefaults();
}

void CView_Week::InitDefaults()
{
    m_viewId = kViewWeek;
    m_iconId = 210;
    m_nameStringId = 1301;
    m_titleStringId = 1321;
    m_interestMask = kViewDataAppointments | kViewDataTasks | kViewDataContacts;
    m_firstDataNeed = kViewDataAppointments;
}

bool CView_Week::Activate(HWND parent)
{
    return ActivateView(parent, L"Tvl:Week7", L"Week View", WS_CHILD | WS_VISIBLE, true);
}

bool CView_Week::Deactivate()
{
    return HideBody();
}

void CView_Week::UpdateTitle()
{
    SetTitleText(GetTitle());
}

void CView_Week::UpdateMenuBar(bool force)
{
    ListMenuBarBody(force);
}

bool CView_Week::Paint(CMemoryDC& dc)
{
    PaintBackground(dc, m_hwnd);
    return true;
}

void CView_Week::OnCommand(UINT id, HWND control, UINT code)
{
    RunViewCommand(id, control, code);
}

int CView_Week::ShowOptions(HWND parent)
{
    WeekOptionsPage page;
    return static_cast<int>(page.Show(parent));
}
