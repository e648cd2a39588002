/*
 * Sets the constants of the task list and passes its hooks on to shared helpers.
 */
#include "Views/CView_Tasks.h"

#include "Dialogs/pages/TasksOptionsPage.h"
#include "Views/ViewIds.h"

CView_Tasks::CView_Tasks()
{
    CView_Tasks::InitDefaults();
}

void CView_Tasks::InitDefaults()
{
    m_viewId = kViewTasks;
    m_iconId = 208;
    m_nameStringId = 1306;
    m_titleStringId = 1326;
    m_interestMask = kViewDataTasks;
    // The first need and the mask name the same kind, 2, so no other kind is loaded ahead for this
    // view or reported to it.
    m_firstDataNeed = kViewDataTasks;
}

bool CView_Tasks::Activate(HWND parent)
{
    // WS_VSCROLL gives the task list a scroll bar of its own.
    return ActivateView(parent, L"Tvl:Tasks", L"Tasks View", WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                        false);
}

bool CView_Tasks::Deactivate()
{
    return HideBody();
}

void CView_Tasks::UpdateTitle()
{
    SetTitleText(GetTitle());
}

void CView_Tasks::UpdateMenuBar(bool force)
{
    ListMenuBarBody(force);
}

bool CView_Tasks::Paint(CMemoryDC& dc)
{
    PaintBackground(dc, m_hwnd);
    return true;
}

void CView_Tasks::OnCommand(UINT id, HWND control, UINT code)
{
    RunViewCommand(id, control, code);
}

int CView_Tasks::ShowOptions(HWND parent)
{
    TasksOptionsPage page;
    return static_cast<int>(page.Show(parent));
}
