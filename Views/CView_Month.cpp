/*
 * Sets the month view's constants and hands the base's hooks on to shared helpers that show, hide
 * and serve its window.
 */
#include "Views/CView_Month.h"

#include "Dialogs/pages/MonthOptionsPage.h"
#include "Views/ViewIds.h"

CView_Month::CView_Month()
{
    // The base constructor cannot reach this override, because the object is not yet a CView_Month
    // while it runs; the call therefore has to stand here.
    CView_Month::InitDefaults();
}

void CView_Month::InitDefaults()
{
    m_viewId = kViewMonth;
    m_iconId = 207;
    m_nameStringId = 1302;
    m_titleStringId = 1322;
    m_interestMask = kViewDataAppointments | kViewDataTasks | kViewDataContacts;
    m_firstDataNeed = kViewDataAppointments;
}

bool CView_Month::Activate(HWND parent)
{
    return ActivateView(parent, L"Tvl:Month", L"Month View", WS_CHILD | WS_VISIBLE, true);
}

bool CView_Month::Deactivate()
{
    return HideBody();
}

void CView_Month::UpdateTitle()
{
    SetTitleText(GetTitle());
}

void CView_Month::UpdateMenuBar(bool force)
{
    ListMenuBarBody(force);
}

bool CView_Month::Paint(CMemoryDC& dc)
{
    PaintBackground(dc, m_hwnd);
    return true;
}

void CView_Month::OnCommand(UINT id, HWND control, UINT code)
{
    RunViewCommand(id, control, code);
}

int CView_Month::ShowOptions(HWND parent)
{
    MonthOptionsPage page;
    return static_cast<int>(page.Show(parent));
}
