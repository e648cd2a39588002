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
    m_interestMask = kViewDataAppointments | kViewDataTasks | kViewDataContacts;
    m_firstDataNeed = kViewDataAppointments;
}

bool CView_Search::Activate(HWND parent)
{
    if (!CreateViewWindow(parent, L"Tvl:Search", L"Search View", WS_CHILD | WS_VISIBLE))
        return false;
    return CViewBase::Activate(parent);
}

void CView_Search::OnCommand(UINT id, HWND control, UINT code)
{
    RunAppCommand(id, control, code);
}

int CView_Search::ShowOptions(HWND parent)
{
    SearchOptionsPage page;
    return static_cast<int>(page.Show(parent));
}
