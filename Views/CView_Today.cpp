/*
 * Sets the constants of the today view and leaves showing, hiding and commands to shared helpers.
 */
#include "Views/CView_Today.h"

#include "Dialogs/pages/TodayOptionsPage.h"
#include "Views/ViewIds.h"

CView_Today::CView_Today()
{
    // Runs once the base part is complete, so these values replace the zeros the base members
    // start with.
    CView_Today::InitDefaults();
}

void CView_Today::InitDefaults()
{
    m_viewId = kViewToday;
    m_iconId = 202;
    m_nameStringId = 1303;
    m_titleStringId = 1323;
    // All three flags make 7; m_firstDataNeed names just one of them, the kind loaded before the
    // others.
    m_interestMask = kViewDataAppointments | kViewDataTasks | kViewDataContacts;
    m_firstDataNeed = kViewDataAppointments;
}

bool CView_Today::Activate(HWND parent)
{
    return ActivateView(parent, L"Tvl:Today", L"Today View", WS_CHILD | WS_VISIBLE, true);
}

bool CView_Today::Deactivate()
{
    return HideBody();
}

void CView_Today::UpdateTitle()
{
    SetTitleText(GetTitle());
}

void CView_Today::UpdateMenuBar(bool force)
{
    ListMenuBarBody(force);
}

bool CView_Today::Paint(CMemoryDC& dc)
{
    PaintBackground(dc, m_hwnd);
    return true;
}

void CView_Today::OnCommand(UINT id, HWND control, UINT code)
{
    RunViewCommand(id, control, code);
}

int CView_Today::ShowOptions(HWND parent)
{
    TodayOptionsPage page;
    return static_cast<int>(page.Show(parent));
}
