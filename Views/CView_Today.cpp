#include "Views/CView_Today.h"

#include "Dialogs/pages/TodayOptionsPage.h"
#include "Views/ViewIds.h"

CView_Today::CView_Today()
{
    CView_Today::InitDefaults();
}

void CView_Today::InitDefaults()
{
    m_viewId = kViewToday;
    m_iconId = 202;
    m_nameStringId = 1303;
    m_titleStringId = 1323;
    m_interestMask = kViewDataAppointments | kViewDataTasks | kViewDataContacts;
    m_firstDataNeed = kViewDataAppointments;
}

bool CView_Today::Activate(HWND parent)
{
    if (!CreateViewWindow(parent, L"Tvl:Today", L"Today View", WS_CHILD | WS_VISIBLE))
        return false;
    return CViewBase::Activate(parent);
}

void CView_Today::OnCommand(UINT id, HWND control, UINT code)
{
    RunAppCommand(id, control, code);
}

int CView_Today::ShowOptions(HWND parent)
{
    TodayOptionsPage page;
    return static_cast<int>(page.Show(parent));
}
