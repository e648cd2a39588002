#include "Views/CView_Month.h"

#include "Dialogs/pages/MonthOptionsPage.h"
#include "Views/ViewIds.h"

CView_Month::CView_Month()
{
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
    if (!CreateViewWindow(parent, L"Tvl:Month", L"Month View", WS_CHILD | WS_VISIBLE))
        return false;
    return CViewBase::Activate(parent);
}

void CView_Month::OnCommand(UINT id, HWND control, UINT code)
{
    RunAppCommand(id, control, code);
}

int CView_Month::ShowOptions(HWND parent)
{
    MonthOptionsPage page;
    return static_cast<int>(page.Show(parent));
}
