#include "Views/CView_Agenda.h"

#include "Dialogs/AgendaOptionsPage.h"
#include "Views/ViewIds.h"

CView_Agenda::CView_Agenda()
{
    CView_Agenda::InitDefaults();
}

void CView_Agenda::InitDefaults()
{
    m_viewId = kViewAgenda;
    m_iconId = 211;
    m_nameStringId = 1300;
    m_titleStringId = 1320;
    m_interestMask = kViewDataAppointments | kViewDataTasks | kViewDataContacts;
    m_firstDataNeed = kViewDataAppointments;
}

bool CView_Agenda::Activate(HWND parent)
{
    return ActivateView(parent, L"Tvl:Agenda", L"Agenda View", WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                        true);
}

bool CView_Agenda::Deactivate()
{
    return HideBody();
}

void CView_Agenda::UpdateTitle()
{
    SetTitleText(GetTitle());
}

void CView_Agenda::UpdateMenuBar(bool force)
{
    ListMenuBarBody(force);
}

bool CView_Agenda::Paint(CMemoryDC& dc)
{
    PaintBackground(dc, m_hwnd);
    return true;
}

void CView_Agenda::OnCommand(UINT id, HWND control, UINT code)
{
    RunViewCommand(id, control, code);
}

int CView_Agenda::ShowOptions(HWND parent)
{
    AgendaOptionsPage page;
    return static_cast<int>(page.Show(parent));
}
