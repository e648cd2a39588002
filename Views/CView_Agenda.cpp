/*
 * Gives the agenda view its constants, creates its window on first activation and runs its options
 * page.
 */
#include "Views/CView_Agenda.h"

#include "Dialogs/pages/AgendaOptionsPage.h"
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
    // The mask comes to 1 | 2 | 4 = 7, all three kinds; appointments are loaded first.
    m_interestMask = kViewDataAppointments | kViewDataTasks | kViewDataContacts;
    m_firstDataNeed = kViewDataAppointments;
}

bool CView_Agenda::Activate(HWND parent)
{
    // The window must exist before the base can show it.
    if (!CreateViewWindow(parent, L"Tvl:Agenda", L"Agenda View", WS_CHILD | WS_VISIBLE | WS_VSCROLL))
        return false;
    return CViewBase::Activate(parent);
}

void CView_Agenda::OnCommand(UINT id, HWND control, UINT code)
{
    RunAppCommand(id, control, code);
}

int CView_Agenda::ShowOptions(HWND parent)
{
    AgendaOptionsPage page;
    return static_cast<int>(page.Show(parent));
}
